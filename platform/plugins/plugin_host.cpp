#include "platform/plugins/plugin_host.h"

#include <utility>

namespace platform::plugins {

namespace {

// Hands the first answer to the caller; later ones are ignored.
class ReplyingResult final : public MethodResult {
public:
    ReplyingResult(std::string method, std::function<void(MethodReply)> onReply)
        : method_(std::move(method)), onReply_(std::move(onReply)) {}

    ~ReplyingResult() override {
        reply(MethodReply::failed("unanswered", "the handler of \"" + method_ + "\" gave no reply"));
    }

    void success(const Json& result) override { reply(MethodReply::succeeded(result)); }

    void error(const std::string& code, const std::string& message) override {
        reply(MethodReply::failed(code, message));
    }

    void notImplemented() override { reply(MethodReply::notImplemented()); }

private:
    void reply(MethodReply answer) {
        if (auto onReply = std::exchange(onReply_, nullptr)) onReply(std::move(answer));
    }

    std::string method_;
    std::function<void(MethodReply)> onReply_;
};

}  // namespace

PluginHost::PluginHost(TextureRegistrar& textures) : textures_(textures) {}

PluginHost::~PluginHost() {
    while (!plugins_.empty()) plugins_.pop_back();
}

void PluginHost::addPlugin(std::unique_ptr<Plugin> plugin) {
    plugins_.push_back(std::move(plugin));
}

void PluginHost::setMethodCallHandler(const std::string& channel, MethodCallHandler handler) {
    handlers_[channel] = std::move(handler);
}

void PluginHost::invokeMethod(const std::string& channel, MethodCall call,
                              std::function<void(MethodReply)> onReply) {
    auto result = std::make_unique<ReplyingResult>(call.method, std::move(onReply));
    const auto found = handlers_.find(channel);
    if (found == handlers_.end() || !found->second) {
        result->notImplemented();
        return;
    }
    // A copy, so that a handler that replaces itself keeps running.
    const MethodCallHandler handler = found->second;
    handler(call, std::move(result));
}

}  // namespace platform::plugins
