/*
 * Runs the core in alternating steps: iterate gives liblinphone one pass, and wait sleeps in
 * belle-sip's main loop until the time-out or a quit. The quit comes from the call state callback
 * or, through interrupt, from another thread. The main loop is looked up once at construction, so
 * the core must outlive the pump.
 */
#include "telvox_core/engine/stack_pump.h"

#include <belle-sip/belle-sip.h>
#include <linphone/core.h>

#include "telvox_core/engine/core_callbacks.h"
#include "telvox_core/engine/stack_channels.h"

namespace telvox_core::engine {

namespace {

void quit(void* mainLoop) {
    belle_sip_main_loop_quit(static_cast<belle_sip_main_loop_t*>(mainLoop));
}

belle_sip_main_loop_t* mainLoopOf(LinphoneCore* core) {
    auto* stack = belleSipStackOf(core);
    return belle_sip_stack_get_main_loop(stack);
}

}  // namespace

// The captureless callback finds its pump through CoreCallbacks; mainLoop_ is declared before
// callbacks_ and so is set before any callback can read it.
StackPump::StackPump(LinphoneCore* core)
    : core_(core), mainLoop_(mainLoopOf(core)), callbacks_(std::make_unique<CoreCallbacks>(core, this)) {
    linphone_core_cbs_set_call_state_changed(callbacks_->get(),
                                             [](LinphoneCore* core, LinphoneCall*, LinphoneCallState, const char*) {
                                                 quit(CoreCallbacks::owner<StackPump>(core)->mainLoop_);
                                             });
}

// Defined here, where CoreCallbacks is a complete type that unique_ptr can delete.
StackPump::~StackPump() = default;

void StackPump::iterate() {
    linphone_core_iterate(core_);
}

bool StackPump::busy() const {
    return linphone_core_get_calls_nb(core_) > 0;
}

void StackPump::wait(std::chrono::milliseconds timeout) {
    belle_sip_main_loop_sleep(mainLoop_, static_cast<int>(timeout.count()));
}

void StackPump::interrupt() {
    // Thread-safe: it queues the quit and wakes the loop's poll.
    belle_sip_main_loop_do_later(mainLoop_, quit, mainLoop_);
}

}  // namespace telvox_core::engine
