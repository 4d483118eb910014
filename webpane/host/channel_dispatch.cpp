/*
 * Finds a call's row by name and turns an exception from it into an error answer.
 */
#include "webpane/host/channel_dispatch.h"

#include <exception>

namespace webpane::host {

void ChannelDispatch::handle(const platform::plugins::MethodCall& call, platform::plugins::MethodResult& result) const {
    const auto row = rows_.find(call.method);
    if (row == rows_.end()) {
        result.notImplemented();
        return;
    }
    // Catching here keeps a refused argument from unwinding into the messenger.
    try {
        row->second(call.arguments, result);
    } catch (const std::exception& error) {
        result.error("invalidArguments", error.what());
    }
}

}  // namespace webpane::host
