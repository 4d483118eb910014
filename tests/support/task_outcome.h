#pragma once

// Running operations (QCoro tasks) in tests: to their end, or side by side
// while the test looks on.

#include <QCoroTask>
#include <exception>
#include <memory>
#include <utility>

#include "tests/support/event_loop.h"

namespace test_support {

// Runs the task to its end; its failure, or null.
template <typename T>
std::exception_ptr failureOf(QCoro::Task<T> task) {
    try {
        awaitTask(std::move(task));
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// True when the failure is an E.
template <typename E>
bool failsWith(std::exception_ptr failure) {
    try {
        if (failure) std::rethrow_exception(failure);
    } catch (const E&) {
        return true;
    } catch (...) {
    }
    return false;
}

// A task left running; the test checks on it later.
struct Running {
    bool done = false;
    std::exception_ptr failure;
};

namespace detail {
template <typename T>
QCoro::Task<> follow(QCoro::Task<T> task, std::shared_ptr<Running> running) {
    try {
        co_await task;
    } catch (...) {
        running->failure = std::current_exception();
    }
    running->done = true;
}
}  // namespace detail

template <typename T>
std::shared_ptr<Running> start(QCoro::Task<T> task) {
    auto running = std::make_shared<Running>();
    detail::follow(std::move(task), running);
    return running;
}

}  // namespace test_support
