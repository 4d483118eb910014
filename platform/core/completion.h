#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <coroutine>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

// A result that arrives later, awaited by any number of coroutines:
//     auto reply = std::make_shared<Completion<Json>>();
//     ... reply->complete(value) or reply->fail(error) elsewhere ...
//     Json value = co_await *reply;
// Waiters resume from the event loop, never inside complete() or fail(), so
// the code that delivers an outcome (a socket's read handler, a destructor) is
// not re-entered by the code that waited for it. Keep the object in a
// shared_ptr that each waiting coroutine holds. The first outcome wins.
template <typename T>
class Completion {
public:
    bool isDone() const { return value_.has_value() || error_ != nullptr; }
    bool succeeded() const { return value_.has_value(); }

    void complete(T value) {
        if (isDone()) return;
        value_.emplace(std::move(value));
        resumeWaiters();
    }

    void fail(std::exception_ptr error) {
        if (isDone()) return;
        error_ = std::move(error);
        resumeWaiters();
    }

    struct Awaiter {
        Completion& completion;
        bool await_ready() const noexcept { return completion.isDone(); }
        void await_suspend(std::coroutine_handle<> waiting) { completion.waiters_.push_back(waiting); }
        T await_resume() const {
            if (completion.error_) std::rethrow_exception(completion.error_);
            return *completion.value_;
        }
    };
    Awaiter operator co_await() { return Awaiter{*this}; }

private:
    void resumeWaiters() {
        for (auto waiting : std::exchange(waiters_, {})) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [waiting] { waiting.resume(); }, Qt::QueuedConnection);
        }
    }

    std::optional<T> value_;
    std::exception_ptr error_;
    std::vector<std::coroutine_handle<>> waiters_;
};

}  // namespace platform
