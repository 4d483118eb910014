#pragma once

#include <QCoro/QCoroTask>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace platform::multiwindow {

// A named method call from another window, with its one text argument.
struct MethodCall {
    std::string method;
    std::string arg;
    int fromWindowId = 0;
};

// A window's handler of calls from other windows; what it returns goes back
// to the caller, and what it throws reaches the caller as a WindowError.
using MethodHandler = std::function<QCoro::Task<nlohmann::ordered_json>(MethodCall call)>;

// Runs the handler for a call, or fails when the window has installed none.
// The handler is taken by value so that replacing it while a call waits
// cannot pull the callable out from under that call.
QCoro::Task<nlohmann::ordered_json> runHandler(MethodHandler handler, MethodCall call, int ownWindowId);

}  // namespace platform::multiwindow
