#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/plugins/messenger.h"
#include "platform/plugins/plugin_registrar.h"

namespace platform::plugins {

// What a caller of a channel method gets back.
struct MethodReply {
    enum class Kind { success, error, notImplemented };
    Kind kind = Kind::notImplemented;
    Json value;
    std::string errorCode;
    std::string errorMessage;

    static MethodReply succeeded(Json value) { return {Kind::success, std::move(value), {}, {}}; }
    static MethodReply failed(std::string code, std::string message) {
        return {Kind::error, nullptr, std::move(code), std::move(message)};
    }
    static MethodReply notImplemented() { return {}; }
};

// One event of an event channel as its listener gets it: a value, or an
// error that the plugin sent instead.
struct ChannelEvent {
    bool isError = false;
    Json value;
    std::string errorCode;
    std::string errorMessage;

    static ChannelEvent succeeded(Json value) { return {false, std::move(value), {}, {}}; }
    static ChannelEvent failed(std::string code, std::string message) {
        return {true, nullptr, std::move(code), std::move(message)};
    }
};

using EventListener = std::function<void(const ChannelEvent& event)>;

// Runs an action later on the host's thread, in the order of posting.
// Callable from any thread.
using PostToHostThread = std::function<void(std::function<void()> action)>;

// The app's side of native plugins: it registers them, carries method calls
// to their channels and their events to the app, and owns them until it
// goes. Lives on the GUI thread, where `postToHostThread` runs its actions.
class PluginHost final : public PluginRegistrar, public Messenger {
public:
    PluginHost(TextureRegistrar& textures, PostToHostThread postToHostThread);
    // Destroys the plugins, newest first, while everything they were given
    // is still whole.
    ~PluginHost() override;
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    Messenger& messenger() override { return *this; }
    TextureRegistrar& textureRegistrar() override { return textures_; }
    void addPlugin(std::unique_ptr<Plugin> plugin) override;
    void setMethodCallHandler(const std::string& channel, MethodCallHandler handler) override;
    std::shared_ptr<EventSink> eventSink(const std::string& channel) override;

    // Calls a method of a channel. `onReply` runs once, when the handler
    // answers; a channel without a handler answers "not implemented", and a
    // handler that drops its result without answering gives an error.
    void invokeMethod(const std::string& channel, MethodCall call, std::function<void(MethodReply)> onReply);

    // Installs the listener of an event channel, replacing any earlier one;
    // null stops listening. Listeners run from a queued delivery, never
    // inside the plugin's call that sent the event.
    void setEventListener(const std::string& channel, EventListener listener);

private:
    using EventListeners = std::map<std::string, EventListener>;

    TextureRegistrar& textures_;
    PostToHostThread postToHostThread_;
    std::map<std::string, MethodCallHandler> handlers_;
    // Read and changed on the host's thread only; sinks reach it through
    // their queued deliveries and find it gone once the host is.
    std::shared_ptr<EventListeners> eventListeners_ = std::make_shared<EventListeners>();
    std::vector<std::unique_ptr<Plugin>> plugins_;
};

}  // namespace platform::plugins
