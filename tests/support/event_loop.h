#pragma once

// Waiting in tests for what a real peer does: the event loop runs until the
// awaited thing happens, with a generous safety time-out that only a broken
// program reaches. Nothing here sleeps.

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <variant>

#include "tests/support/sanitizer_build.h"

namespace test_support {

// Only a failing test waits this long. Sanitized code runs several times
// slower, the web engine's network code under the sanitizer's allocator too.
#if defined(CORVALA_ADDRESS_SANITIZER) || defined(CORVALA_THREAD_SANITIZER)
inline constexpr std::chrono::milliseconds safetyTimeout{60000};
#else
inline constexpr std::chrono::milliseconds safetyTimeout{20000};
#endif

// Runs the event loop until the condition holds; false when the safety
// time-out passed first. The condition is asked again after every event and
// at least every 20 ms: what a peer writes (its log, its request list) or
// another thread sets wakes no event here, and a wait that only events could
// end would last until some unrelated timer fired (a REGISTER's 32 s
// transaction time-out, say), making the outcome depend on which came first.
inline bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds safety = safetyTimeout) {
    constexpr qint64 pollMs = 20;
    QDeadlineTimer deadline(safety, Qt::PreciseTimer);
    // Armed afresh on every turn: a timer that fired a little early must not
    // leave the loop waiting for events that never come.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        if (!wake.isActive()) wake.start(std::clamp<qint64>(deadline.remainingTime(), 1, pollMs));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    }
    return true;
}

namespace detail {
template <typename T>
struct Outcome {
    bool done = false;
    std::optional<std::conditional_t<std::is_void_v<T>, std::monostate, T>> value;
    std::exception_ptr error;
};

template <typename T>
QCoro::Task<> settle(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> outcome) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            outcome->value.emplace();
        } else {
            outcome->value.emplace(co_await task);
        }
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}
}  // namespace detail

// Runs the event loop until the task finishes; returns its result or rethrows its error.
template <typename T>
T awaitTask(QCoro::Task<T> task, std::chrono::milliseconds safety = safetyTimeout) {
    auto outcome = std::make_shared<detail::Outcome<T>>();
    auto settling = detail::settle(std::move(task), outcome);
    if (!waitUntil([&] { return outcome->done; }, safety)) {
        throw std::runtime_error("task did not finish within the safety time-out");
    }
    if (outcome->error) std::rethrow_exception(outcome->error);
    if constexpr (!std::is_void_v<T>) return std::move(*outcome->value);
}

}  // namespace test_support
