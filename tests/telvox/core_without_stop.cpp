// A SIP core that lacks telvox_library_stop_callbacks, as an older core does:
// its waits end only when the test releases them. The test also learns when
// a waiter's thread has ended, after everything the thread held was let go.

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "telvox_core/abi.h"

#define EXPORTED extern "C" __attribute__((visibility("default")))

namespace {

std::mutex mutex;
std::condition_variable changed;
bool released = false;
bool waiterEnded = false;

// Destroyed when the waiter's thread ends, after the thread's own state.
struct WaiterEnd {
    ~WaiterEnd() {
        const std::lock_guard lock(mutex);
        waiterEnded = true;
        changed.notify_all();
    }
};

}  // namespace

EXPORTED int32_t telvox_hostvm_dl_initialize(const telvox_host_abi*) {
    return 1;
}

EXPORTED int32_t telvox_library_callbacks_queue_init(uint8_t) {
    return 1;
}

EXPORTED uint8_t telvox_library_wait_for_callbacks(int32_t) {
    thread_local WaiterEnd end;
    std::unique_lock lock(mutex);
    changed.wait(lock, [] { return released; });
    return TELVOX_WAIT_STOPPED;
}

EXPORTED void telvox_library_execute_callbacks(int32_t) {}

EXPORTED void core_without_stop_release_waits() {
    const std::lock_guard lock(mutex);
    released = true;
    changed.notify_all();
}

EXPORTED bool core_without_stop_waiter_ended(int32_t milliseconds) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [] { return waiterEnded; });
}
