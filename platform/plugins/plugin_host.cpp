/*
 * Carries method calls from the app to plugin handlers and events from plugins back to listeners.
 * invokeMethod wraps the caller's callback in a one-shot result and passes it to the channel's
 * handler, directly on the calling thread. Sinks instead post each event to the host's thread, and
 * the listener is looked up only when that action runs.
 */
#include "platform/plugins/plugin_host.h"

#include <utility>

namespace platform::plugins {

namespace {

using Listeners = std::map<std::string, EventListener>;

// Hands the first answer to the caller; later ones are ignored.
class ReplyingResult final : public MethodResult {
public:
    ReplyingResult(std::string method, std::function<void(MethodReply)> onReply)
        : method_(std::move(method)), onReply_(std::move(onReply)) {}

    // A handler that drops its result still ends the call, with the code "unanswered". After an
    // earlier answer onReply_ is empty and this does nothing.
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
        // The callback is taken out of the member before it runs, so a second answer, even one
        // given from inside the callback, finds nothing to call.
        if (auto onReply = std::exchange(onReply_, nullptr)) onReply(std::move(answer));
    }

    std::string method_;
    std::function<void(MethodReply)> onReply_;
};

// Posts each event to the host's thread, where the channel's listener, if
// there is one by then, receives it.
class PostingEventSink final : public EventSink {
public:
    PostingEventSink(std::string channel, PostToHostThread post, std::weak_ptr<Listeners> listeners)
        : channel_(std::move(channel)), post_(std::move(post)), listeners_(std::move(listeners)) {}

    void success(const Json& event) override { deliver(ChannelEvent::succeeded(event)); }

    void error(const std::string& code, const std::string& message) override {
        deliver(ChannelEvent::failed(code, message));
    }

private:
    void deliver(ChannelEvent event) {
        // The action carries its own copies, so it can still run after the sink itself is gone.
        post_([channel = channel_, listeners = listeners_, event = std::move(event)] {
            // The lock fails once the host has released the map. While held, it keeps the map
            // alive even if the listener destroys the host.
            const auto alive = listeners.lock();
            if (!alive) return;
            const auto found = alive->find(channel);
            if (found == alive->end()) return;
            // A copy, so that a listener that replaces itself keeps running.
            const EventListener listener = found->second;
            listener(event);
        });
    }

    // These members do not change after construction, so sending threads only read them.
    const std::string channel_;
    const PostToHostThread post_;
    const std::weak_ptr<Listeners> listeners_;
};

}  // namespace

PluginHost::PluginHost(TextureRegistrar& textures, PostToHostThread postToHostThread)
    : textures_(textures), postToHostThread_(std::move(postToHostThread)) {}

// The body runs before any member is destroyed, so a plugin's destructor can still reach the
// handlers and listeners. Popping one by one fixes the order, which the standard leaves open for a
// vector's own destruction.
PluginHost::~PluginHost() {
    while (!plugins_.empty()) plugins_.pop_back();
}

void PluginHost::addPlugin(std::unique_ptr<Plugin> plugin) {
    plugins_.push_back(std::move(plugin));
}

void PluginHost::setMethodCallHandler(const std::string& channel, MethodCallHandler handler) {
    // An empty handler is stored as it is; invokeMethod treats it like a missing one.
    handlers_[channel] = std::move(handler);
}

std::shared_ptr<EventSink> PluginHost::eventSink(const std::string& channel) {
    return std::make_shared<PostingEventSink>(channel, postToHostThread_, eventListeners_);
}

void PluginHost::setEventListener(const std::string& channel, EventListener listener) {
    if (listener) {
        (*eventListeners_)[channel] = std::move(listener);
    } else {
        // Erased rather than stored empty, because a delivery calls whatever listener it finds
        // without testing it.
        eventListeners_->erase(channel);
    }
}

void PluginHost::invokeMethod(const std::string& channel, MethodCall call,
                              std::function<void(MethodReply)> onReply) {
    // Made before the lookup, so a channel without a handler answers through the same object.
    auto result = std::make_unique<ReplyingResult>(call.method, std::move(onReply));
    const auto found = handlers_.find(channel);
    if (found == handlers_.end() || !found->second) {
        result->notImplemented();
        return;
    }
    // A copy, so that a handler that replaces itself keeps running.
    const MethodCallHandler handler = found->second;
    // The handler may answer before this returns, or keep the result and answer later.
    handler(call, std::move(result));
}

}  // namespace platform::plugins
