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
// one before it ended (a step ends when its task does), on the current
// scheduler. A step that arrives while the queue is idle and rested starts at
// once.
class StepQueue {
public:
    using Step = std::function<QCoro::Task<>()>;

    explicit StepQueue(Duration pause);
    // Steps still waiting fail with std::runtime_error; a step under way runs
    // to its end.
    ~StepQueue();
    StepQueue(const StepQueue&) = delete;
    StepQueue& operator=(const StepQueue&) = delete;

    // Queues a step; completes once it has run, with what it threw.
    QCoro::Task<> run(Step step);

private:
    struct State;

    std::shared_ptr<State> state_;
};

}  // namespace platform
