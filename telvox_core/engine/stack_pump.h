#pragma once

#include <chrono>
#include <memory>

#include "telvox_core/engine/engine_loop.h"

struct _LinphoneCore;
typedef struct belle_sip_main_loop belle_sip_main_loop_t;

namespace telvox_core::engine {

class CoreCallbacks;

// Drives a liblinphone core from the engine loop. Between turns it sleeps in
// belle-sip's main loop, which polls the SIP sockets and runs the stack's
// timers: received requests are served, and their callbacks fired, as they
// arrive. A call's state change ends the sleep, so that the loop turns at
// the short period while calls exist.
class StackPump : public EngineLoop::Pump {
public:
    explicit StackPump(_LinphoneCore* core);
    ~StackPump() override;
    StackPump(const StackPump&) = delete;
    StackPump& operator=(const StackPump&) = delete;

    void iterate() override;
    bool busy() const override;
    void wait(std::chrono::milliseconds timeout) override;
    void interrupt() override;

private:
    _LinphoneCore* core_;
    belle_sip_main_loop_t* mainLoop_;
    std::unique_ptr<CoreCallbacks> callbacks_;
};

}  // namespace telvox_core::engine
