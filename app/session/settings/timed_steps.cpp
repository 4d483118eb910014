/*
 * Chains steps through single-shot timers: each step that succeeds arms the timer for the next,
 * and the last step or a failure ends the run. A non-empty steps_ is what marks a run as active.
 */
#include "app/session/settings/timed_steps.h"

#include <stdexcept>
#include <utility>

namespace corvala {

void TimedSteps::start(std::vector<Step> steps, OnEnd onEnd) {
    if (isRunning()) throw std::logic_error("timed steps started while running");
    if (steps.empty()) throw std::logic_error("timed steps started without steps");
    steps_ = std::move(steps);
    onEnd_ = std::move(onEnd);
    run(0);
}

void TimedSteps::run(std::size_t index) {
    std::exception_ptr failure;
    try {
        steps_[index]();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure || index + 1 == steps_.size()) {
        // Ended before onEnd runs, so that it may start the next run.
        steps_.clear();
        // Moved out before the call, because onEnd may call start, which assigns onEnd_ again.
        auto onEnd = std::exchange(onEnd_, nullptr);
        onEnd(failure);
        return;
    }
    timer_ = platform::scheduler().singleShot(pause_, [this, index] { run(index + 1); });
}

}  // namespace corvala
