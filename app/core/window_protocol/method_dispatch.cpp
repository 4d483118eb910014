/*
 * Routes a window call to its handler by exact method name: a found row receives the call and
 * answers it, while refuse logs and fails the rest.
 */
#include "app/core/window_protocol/method_dispatch.h"

#include <memory>

#include "app/core/logging/app_log.h"

namespace corvala::window_methods {

namespace {

QCoro::Task<Json> refuse(std::string window, platform::multiwindow::MethodCall call) {
    // Quoted as JSON: the name comes from another process.
    const std::string name = Json(call.method).dump(-1, ' ', false, Json::error_handler_t::replace);
    logging::appLog().error(window + ": no window method " + name + " (called by window " +
                            std::to_string(call.fromWindowId) + ")");
    throw platform::multiwindow::WindowError(window + " has no method " + name);
    // Not reached, but it makes refuse a coroutine: the error is kept in the task and thrown to
    // whoever awaits it.
    co_return Json();
}

}  // namespace

QCoro::Task<Json> MethodDispatch::operator()(platform::multiwindow::MethodCall call) const {
    const auto row = rows_.find(call.method);
    if (row == rows_.end()) return refuse(window_, std::move(call));
    return row->second(std::move(call));
}

platform::multiwindow::MethodHandler MethodDispatch::handler() const {
    // Rows served later do not reach this copy; copies of the lambda share it.
    return [dispatch = std::make_shared<const MethodDispatch>(*this)](platform::multiwindow::MethodCall call) {
        return (*dispatch)(std::move(call));
    };
}

}  // namespace corvala::window_methods
