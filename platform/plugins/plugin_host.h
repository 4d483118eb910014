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

// The app's side of native plugins: it registers them, carries method calls
// to their channels and owns them until it goes. Lives on the GUI thread.
class PluginHost final : public PluginRegistrar, public Messenger {
public:
    explicit PluginHost(TextureRegistrar& textures);
    // Destroys the plugins, newest first, while everything they were given
    // is still whole.
    ~PluginHost() override;
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    Messenger& messenger() override { return *this; }
    TextureRegistrar& textureRegistrar() override { return textures_; }
    void addPlugin(std::unique_ptr<Plugin> plugin) override;
    void setMethodCallHandler(const std::string& channel, MethodCallHandler handler) override;

    // Calls a method of a channel. `onReply` runs once, when the handler
    // answers; a channel without a handler answers "not implemented", and a
    // handler that drops its result without answering gives an error.
    void invokeMethod(const std::string& channel, MethodCall call, std::function<void(MethodReply)> onReply);

private:
    TextureRegistrar& textures_;
    std::map<std::string, MethodCallHandler> handlers_;
    std::vector<std::unique_ptr<Plugin>> plugins_;
};

}  // namespace platform::plugins
