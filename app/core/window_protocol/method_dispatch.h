#pragma once

// How a window serves the rows of the window-method table (window_methods.h)
// that it answers: each row's argument is read in the row's form, its
// handler runs, and its answer goes back in the row's form. A call is matched
// to a row by its exact name; a name no row of this window carries is logged
// and answered with an error, so the caller never waits on it. GUI thread.

#include <QCoro/QCoroTask>

#include <concepts>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <utility>

#include "app/core/window_protocol/window_methods.h"
#include "platform/multiwindow/method_channel.h"

namespace corvala::window_methods {

namespace detail {

template <typename T>
struct TaskValue {
    static constexpr bool isTask = false;
};
template <typename T>
struct TaskValue<QCoro::Task<T>> {
    static constexpr bool isTask = true;
    using Type = T;
};

// Reads the argument, runs the handler (plain or a task; an answer of form
// None may be void) and encodes its answer.
template <typename ArgForm, typename AnswerForm, typename Handler>
QCoro::Task<Json> serveRow(Method<ArgForm, AnswerForm> method, Handler handler,
                           platform::multiwindow::MethodCall call) {
    using Out = std::invoke_result_t<Handler&, typename ArgForm::Value, int>;
    auto arg = method.decodeArg(call.arg);
    if constexpr (TaskValue<Out>::isTask) {
        auto running = handler(std::move(arg), call.fromWindowId);
        if constexpr (std::is_void_v<typename TaskValue<Out>::Type>) {
            co_await std::move(running);
            co_return method.encodeAnswer(typename AnswerForm::Value());
        } else {
            auto answer = co_await std::move(running);
            co_return method.encodeAnswer(answer);
        }
    } else if constexpr (std::is_void_v<Out>) {
        handler(std::move(arg), call.fromWindowId);
        co_return method.encodeAnswer(typename AnswerForm::Value());
    } else {
        co_return method.encodeAnswer(handler(std::move(arg), call.fromWindowId));
    }
}

}  // namespace detail

class MethodDispatch {
public:
    // `window` names the serving window in log lines ("window 0", "chat window").
    explicit MethodDispatch(std::string window) : window_(std::move(window)) {}

    // Serves the row with handler(argument, calling window id), which returns
    // the answer (or nothing, for an answer of form None), at once or as a task.
    template <typename ArgForm, typename AnswerForm, typename Handler>
    MethodDispatch& serve(Method<ArgForm, AnswerForm> method, Handler handler) {
        rows_.insert_or_assign(method.wireName(), [method, handler](platform::multiwindow::MethodCall call) {
            return detail::serveRow(method, handler, std::move(call));
        });
        return *this;
    }

    // Runs the call's row; a name without a row is logged and fails the call.
    QCoro::Task<Json> operator()(platform::multiwindow::MethodCall call) const;

    // The dispatch as a window's method handler; it keeps its own copy of the rows.
    platform::multiwindow::MethodHandler handler() const;

private:
    using Row = std::function<QCoro::Task<Json>(platform::multiwindow::MethodCall)>;

    std::string window_;
    std::map<std::string, Row, std::less<>> rows_;
};

}  // namespace corvala::window_methods
