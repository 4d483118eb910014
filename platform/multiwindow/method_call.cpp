/*
 * Passes a call to the window's handler; a missing handler shows up as an exception when the task
 * is awaited.
 */
#include "platform/multiwindow/method_call.h"

#include "platform/multiwindow/window_error.h"

namespace platform::multiwindow {

QCoro::Task<nlohmann::ordered_json> runHandler(MethodHandler handler, MethodCall call, int ownWindowId) {
    if (!handler) throw WindowError("window " + std::to_string(ownWindowId) + " has no method handler");
    co_return co_await handler(std::move(call));
}

}  // namespace platform::multiwindow
