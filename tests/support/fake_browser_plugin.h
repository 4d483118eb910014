#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/plugins/plugin_host.h"

namespace test_support {

// A browser plugin that runs no browsers. It records every call on the
// global channel "webpane" and on the channels of the browsers it made,
// answers as the test tells it, and sends the events the test gives it.
class FakeBrowserPlugin final : public platform::plugins::Plugin {
public:
    using Json = platform::plugins::Json;
    using MethodReply = platform::plugins::MethodReply;

    struct Call {
        std::string channel;
        std::string method;
        Json arguments;
    };

    // The registrar owns the fake; it serves until the registrar goes.
    static FakeBrowserPlugin& registerWith(platform::plugins::PluginRegistrar& registrar);

    explicit FakeBrowserPlugin(platform::plugins::Messenger& messenger) : messenger_(messenger) {}

    // How the plugin answers a method from now on, on any channel. Unless
    // told, it answers null, and createBrowser with the ids 1, 2, ...
    void answer(const std::string& method, MethodReply reply);
    // Leaves the calls of a method unanswered until answerHeld.
    void hold(const std::string& method);
    // Answers the held calls of a method and stops holding it.
    void answerHeld(const std::string& method, const MethodReply& reply);

    // Sends on the event channel of a browser.
    void sendEvent(int64_t browserId, const Json& event);
    void sendError(int64_t browserId, const std::string& code, const std::string& message);

    const std::vector<Call>& calls() const { return calls_; }
    // The methods called, in order.
    std::vector<std::string> methods() const;
    // The calls of one method, in order.
    std::vector<Call> callsOf(const std::string& method) const;

private:
    void handle(const std::string& channel, const platform::plugins::MethodCall& call,
                std::unique_ptr<platform::plugins::MethodResult> result);
    void reply(const std::string& method, const MethodReply& reply, platform::plugins::MethodResult& result);
    MethodReply replyTo(const std::string& method);
    void serve(const std::string& channel);

    platform::plugins::Messenger& messenger_;
    std::vector<Call> calls_;
    std::map<std::string, MethodReply> answers_;
    std::map<std::string, std::vector<std::unique_ptr<platform::plugins::MethodResult>>> held_;
    int64_t lastBrowserId_ = 0;
};

}  // namespace test_support
