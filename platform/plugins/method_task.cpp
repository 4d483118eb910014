/*
 * Offers the host's callback-style calls in two forms: a coroutine that awaits the answer, and a
 * call that returns without it. Both pass the reply through valueOf, which turns anything but
 * success into a PluginError.
 */
#include "platform/plugins/method_task.h"

#include <memory>
#include <utility>

#include "platform/core/completion.h"
#include "platform/core/guarded.h"
#include "platform/plugins/plugin_error.h"

namespace platform::plugins {

namespace {

Json valueOf(const MethodReply& reply, const std::string& channel, const std::string& method) {
    switch (reply.kind) {
        case MethodReply::Kind::success:
            return reply.value;
        case MethodReply::Kind::error:
            throw PluginError(reply.errorCode, reply.errorMessage);
        case MethodReply::Kind::notImplemented:
            break;
    }
    throw PluginError("notImplemented", "No implementation found for method " + method + " on channel " + channel);
}

}  // namespace

QCoro::Task<Json> callMethod(PluginHost& host, std::string channel, std::string method, Json arguments) {
    // Shared by the coroutine and the callback, because the handler may answer before the co_await
    // is reached or long after.
    auto reply = std::make_shared<Completion<MethodReply>>();
    host.invokeMethod(channel, {.method = method, .arguments = std::move(arguments)},
                      [reply](MethodReply answer) { reply->complete(std::move(answer)); });
    co_return valueOf(co_await *reply, channel, method);
}

void sendMethod(PluginHost& host, const std::string& channel, const std::string& method, Json arguments) {
    host.invokeMethod(channel, {.method = method, .arguments = std::move(arguments)},
                      [channel, method](const MethodReply& answer) {
                          // valueOf is called only for its throw; the value is dropped. The names
                          // are captured by copy because the answer may come after sendMethod has
                          // returned.
                          guarded([&] { valueOf(answer, channel, method); }, channel + " " + method);
                      });
}

}  // namespace platform::plugins
