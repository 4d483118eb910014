#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

// Where errors that nobody caught are reported. Until the window's logger
// exists they go to standard error.
using ErrorSink = std::function<void(std::string_view message)>;
void setErrorSink(ErrorSink sink);

// Reports an escaped exception to the error sink; never throws.
void reportException(std::exception_ptr error, std::string_view where = {}) noexcept;
void reportError(std::string_view message) noexcept;

// Text of an exception for logs: what() for standard exceptions.
std::string describeException(std::exception_ptr error);

// Runs an action from a slot, timer or event handler: whatever it throws is
// reported and swallowed, so nothing unwinds into Qt's event loop.
template <typename Action>
void guarded(Action&& action, std::string_view where = {}) noexcept {
    try {
        std::forward<Action>(action)();
    } catch (...) {
        reportException(std::current_exception(), where);
    }
}

// std::terminate reports the exception that caused it before aborting.
void installTerminateHandler();

}  // namespace platform
