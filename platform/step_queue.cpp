/*
 * Runs queued steps in order through a shared state: run() appends a step and awaits its
 * completion, while drive() runs it, reports the outcome and starts a timer that calls runNext()
 * again. The busy flag covers both the step and the rest after it.
 */
#include "platform/step_queue.h"

#include <stdexcept>

namespace platform {

struct StepQueue::State : std::enable_shared_from_this<State> {
    struct Pending {
        Step step;
        std::shared_ptr<Completion<std::monostate>> done;
    };

    explicit State(Duration pause) : pause(pause) {}

    // Starts the next step unless one runs or the queue rests after one.
    void runNext() {
        if (busy || closed || pending.empty()) return;
        busy = true;
        Pending next = std::move(pending.front());
        pending.pop_front();
        drive(shared_from_this(), std::move(next));  // runs on by itself
    }

    // The state outlives the queue while a step runs.
    static QCoro::Task<> drive(std::shared_ptr<State> self, Pending next) {
        try {
            // The step stays in this coroutine's frame, so a lambda's captures remain valid while
            // its task is suspended.
            auto running = next.step();
            co_await std::move(running);
            next.done->complete({});
        } catch (...) {
            next.done->fail(std::current_exception());
        }
        if (self->closed) co_return;
        // With a pause of 100 ms, a step ending at 250 lets one queued at 300 start at 350. The
        // state owns the timer, so the callback holds it weakly to avoid a cycle.
        self->rest = scheduler().singleShot(self->pause, [weak = std::weak_ptr(self)] {
            if (const auto state = weak.lock()) {
                state->busy = false;
                state->runNext();
            }
        });
    }

    const Duration pause;
    std::deque<Pending> pending;
    bool busy = false;
    bool closed = false;
    TimerHandle rest;
};

StepQueue::StepQueue(Duration pause) : state_(std::make_shared<State>(pause)) {}

StepQueue::~StepQueue() {
    // Keeps a step still under way from starting a rest when it ends.
    state_->closed = true;
    state_->rest.cancel();
    for (auto& pending : state_->pending) {
        pending.done->fail(std::make_exception_ptr(std::runtime_error("the step queue was closed")));
    }
}

QCoro::Task<> StepQueue::run(Step step) {
    auto done = std::make_shared<Completion<std::monostate>>();
    state_->pending.push_back({std::move(step), done});
    state_->runNext();
    co_await *done;
}

}  // namespace platform
