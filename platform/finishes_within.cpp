#include "platform/finishes_within.h"

#include <memory>

#include "platform/core/completion.h"

namespace platform {
namespace {

QCoro::Task<> watch(QCoro::Task<> task, std::shared_ptr<Completion<bool>> outcome) {
    try {
        co_await std::move(task);
        outcome->complete(true);
    } catch (...) {
        outcome->fail(std::current_exception());
    }
}

}  // namespace

QCoro::Task<bool> finishesWithin(QCoro::Task<> task, Duration limit) {
    auto outcome = std::make_shared<Completion<bool>>();
    // Dropped at once: a task still running when the time is up goes on by itself.
    watch(std::move(task), outcome);
    const TimerHandle timer = scheduler().singleShot(limit, [outcome] { outcome->complete(false); });
    co_return co_await *outcome;
}

}  // namespace platform
