#include "platform/step_queue.h"

#include <stdexcept>

namespace platform {

StepQueue::~StepQueue() {
    for (auto& pending : pending_) {
        pending.done->fail(std::make_exception_ptr(std::runtime_error("the step queue was closed")));
    }
}

QCoro::Task<> StepQueue::run(std::function<void()> step) {
    auto done = std::make_shared<Completion<std::monostate>>();
    pending_.push_back({std::move(step), done});
    if (!rest_.isActive() && pending_.size() == 1) runNext();
    co_await *done;
}

void StepQueue::runNext() {
    if (pending_.empty()) return;
    Pending next = std::move(pending_.front());
    pending_.pop_front();
    try {
        next.step();
        next.done->complete({});
    } catch (...) {
        next.done->fail(std::current_exception());
    }
    rest_ = scheduler().singleShot(pause_, [this] { runNext(); });
}

}  // namespace platform
