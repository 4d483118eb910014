#pragma once

#include <QCoro/QCoroTask>
#include <deque>
#include <functional>
#include <memory>
#include <variant>

#include "platform/core/completion.h"
#include "platform/scheduler.h"

namespace platform {

// Runs steps one at a time: a step starts no sooner than `pause` after the
// one before it ended, on the current scheduler. A step that arrives while
// the queue is idle and rested runs at once.
class StepQueue {
public:
    explicit StepQueue(Duration pause) : pause_(pause) {}
    // Steps still waiting fail with std::runtime_error.
    ~StepQueue();
    StepQueue(const StepQueue&) = delete;
    StepQueue& operator=(const StepQueue&) = delete;

    // Queues a step; completes once it has run, with what it threw.
    QCoro::Task<> run(std::function<void()> step);

private:
    struct Pending {
        std::function<void()> step;
        std::shared_ptr<Completion<std::monostate>> done;
    };

    void runNext();

    Duration pause_;
    std::deque<Pending> pending_;
    TimerHandle rest_;
};

}  // namespace platform
