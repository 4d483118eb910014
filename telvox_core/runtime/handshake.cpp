/*
 * Refuses a null host, another interface version or a struct smaller than the core's, and
 * otherwise applies the wait time-out unless it is zero.
 */
#include "telvox_core/runtime/handshake.h"

#include <chrono>

#include "telvox_core/runtime/callback_queues.h"

namespace telvox_core {

int32_t acceptHost(const telvox_host_abi* host) {
    if (host == nullptr || host->version != TELVOX_CORE_ABI_VERSION || host->size < sizeof(telvox_host_abi)) {
        return 0;
    }
    if (host->wait_timeout_ms != 0) {
        callbackQueues().setWaitTimeout(std::chrono::milliseconds(host->wait_timeout_ms));
    }
    return 1;
}

}  // namespace telvox_core
