#pragma once

#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/plugins/messenger.h"
#include "webpane/host/channel_methods.h"

namespace webpane::host {

// How a channel of the plugin serves the rows of the method table
// (channel_methods.h): a call is matched to a row by its exact name, its
// argument read in the row's form, and the handler's answer sent back in the
// row's form once the handler has returned. A name without a row is answered
// "not implemented"; an argument the row's form refuses, or a handler that
// throws, is answered with the error "invalidArguments". GUI thread only.
class ChannelDispatch {
public:
    // handler(argument) returns the answer, or nothing for a row that answers nothing.
    template <typename ArgForm, typename AnswerForm, typename Handler>
    ChannelDispatch& serve(channel::Method<ArgForm, AnswerForm> method, Handler handler) {
        rows_.insert_or_assign(std::string(method.name), [method, handler](const platform::Json& arguments,
                                                                           platform::plugins::MethodResult& result) {
            auto arg = method.decodeArg(arguments);
            if constexpr (std::is_void_v<std::invoke_result_t<const Handler&, typename ArgForm::Value>>) {
                handler(std::move(arg));
                result.success(method.encodeAnswer({}));
            } else {
                result.success(method.encodeAnswer(handler(std::move(arg))));
            }
        });
        return *this;
    }

    void handle(const platform::plugins::MethodCall& call, platform::plugins::MethodResult& result) const;

private:
    using Row = std::function<void(const platform::Json&, platform::plugins::MethodResult&)>;

    std::map<std::string, Row, std::less<>> rows_;
};

}  // namespace webpane::host
