// The handshake and the callback queues.

#include <chrono>

#include "telvox_core/exports/declarations.h"
#include "telvox_core/runtime/callback_queues.h"
#include "telvox_core/runtime/handshake.h"

using namespace telvox_core;

int32_t telvox_hostvm_dl_initialize(const telvox_host_abi* host) {
    return acceptHost(host);
}

// The returned number is the context that the wait, execute and stop calls take to pick a queue.
int32_t telvox_library_callbacks_queue_init(uint8_t) {
    return callbackQueues().open();
}

// The wait is bounded by the queues' own timeout, so the host calls this in a loop and runs the
// callbacks through execute.
uint8_t telvox_library_wait_for_callbacks(int32_t context) {
    auto& queues = callbackQueues();
    return static_cast<uint8_t>(queues.wait(context, queues.waitTimeout()));
}

void telvox_library_execute_callbacks(int32_t context) {
    callbackQueues().execute(context);
}

void telvox_library_stop_callbacks(int32_t context) {
    callbackQueues().stop(context);
}
