/*
 * Connects a method channel, a registry of video outlets and the bridge's frame receiver. A
 * registerTexture call creates an outlet and replies with its texture id; a frame that arrives
 * later with that id is looked up in the same registry and pushed to the outlet. Construction
 * installs the receiver, and destruction removes it before clearing the registry.
 */
#include "telvox_plugin/telvox_plugin.h"

#include <utility>

#include "platform/core/console.h"
#include "telvox_plugin/bridge_link.h"

namespace telvox {

void TelvoxPlugin::RegisterWithRegistrar(platform::plugins::PluginRegistrar& registrar) {
    auto plugin = std::make_unique<TelvoxPlugin>(registrar.textureRegistrar());
    // The handler borrows the plugin, whose ownership moves to the registrar below, so get() has
    // to come before that move.
    registrar.messenger().setMethodCallHandler(
        "telvox", [plugin = plugin.get()](const platform::plugins::MethodCall& call,
                                          std::unique_ptr<platform::plugins::MethodResult> result) {
            plugin->HandleMethodCall(call, std::move(result));
        });
    registrar.addPlugin(std::move(plugin));
}

TelvoxPlugin::TelvoxPlugin(platform::plugins::TextureRegistrar& textures)
    : textures_(textures), outlets_(std::make_shared<OutletRegistry>()) {
    // Captures the registry's shared pointer rather than this, so a frame call touches no plugin
    // member.
    BridgeLink::instance().setReceiver([outlets = outlets_](const uint8_t* pixels, int32_t width, int32_t height,
                                            int32_t byteLength, int64_t textureId) {
        // A frame for a texture that nobody registered here is dropped.
        if (const auto outlet = outlets->find(textureId)) outlet->PushFrame(pixels, width, height, byteLength);
    });
}

TelvoxPlugin::~TelvoxPlugin() {
    BridgeLink::instance().setReceiver(nullptr);
    outlets_->clear();
}

void TelvoxPlugin::HandleMethodCall(const platform::plugins::MethodCall& call,
                                    std::unique_ptr<platform::plugins::MethodResult> result) {
    platform::printLine("received method " + call.method);
    if (call.method == "registerTexture") {
        result->success(outlets_->insert(std::make_shared<VideoOutlet>(textures_)));
    } else {
        result->notImplemented();
    }
}

}  // namespace telvox
