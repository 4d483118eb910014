#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <vector>

#include "platform/scheduler.h"

namespace corvala {

// Runs steps one after another with a fixed pause between them, on the app's
// scheduler. A step that throws ends the run there. Destroying the object
// cancels the steps not yet run.
class TimedSteps {
public:
    using Step = std::function<void()>;
    // Called once when the run ends: with null after the last step, or with
    // what the failed step threw.
    using OnEnd = std::function<void(std::exception_ptr failure)>;

    explicit TimedSteps(platform::Duration pause) : pause_(pause) {}
    TimedSteps(const TimedSteps&) = delete;
    TimedSteps& operator=(const TimedSteps&) = delete;

    bool isRunning() const { return !steps_.empty(); }
    // Runs the first step now. Only one run at a time: starting while one is
    // running, or without steps, is a logic error.
    void start(std::vector<Step> steps, OnEnd onEnd);

private:
    void run(std::size_t index);

    platform::Duration pause_;
    std::vector<Step> steps_;
    OnEnd onEnd_;
    platform::TimerHandle timer_;
};

}  // namespace corvala
