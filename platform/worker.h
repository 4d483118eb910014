#pragma once

#include <QCoroTask>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <memory>
#include <optional>
#include <qcoro/qcorofuture.h>
#include <type_traits>
#include <utility>

namespace platform {

// Runs work() on a worker thread of Qt's global pool and resumes the awaiting
// coroutine on its own thread with the result, or rethrows there what work
// threw. work must own everything it touches, or share it read-only. The
// result is moved, never copied, on the awaiting thread (a QFuture hands out
// copies, so the outcome travels in a shared_ptr).
template <typename F>
QCoro::Task<std::invoke_result_t<F&>> onWorker(F work) {
    using T = std::invoke_result_t<F&>;
    struct Outcome {
        std::optional<T> value;
        std::exception_ptr failure;
    };
    auto running = QtConcurrent::run([work = std::move(work)]() mutable {
        auto outcome = std::make_shared<Outcome>();
        try {
            outcome->value.emplace(work());
        } catch (...) {
            outcome->failure = std::current_exception();
        }
        return outcome;
    });
    const std::shared_ptr<Outcome> outcome = co_await running;
    if (outcome->failure) std::rethrow_exception(outcome->failure);
    co_return std::move(*outcome->value);
}

}  // namespace platform
