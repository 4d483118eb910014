#pragma once

#include <memory>

#include "platform/plugins/messenger.h"
#include "platform/plugins/plugin.h"
#include "platform/plugins/plugin_registrar.h"
#include "platform/plugins/texture_registrar.h"
#include "telvox_plugin/outlet_registry.h"

namespace telvox {

// The video plugin: answers the "telvox" channel, whose "registerTexture"
// makes a texture for video, and feeds those textures with the frames the
// SIP core hands to `host_bridge` once the core is loaded (bridge_link.h).
//
// Locks: a frame's delivery holds host_bridge's lock and within it takes, one
// after another and each released before the next, the outlet map's lock,
// the outlet's frame lock and the texture registry's lock (to announce the
// frame); a painter holds the registry's lock while it takes a frame lock.
// Nothing is locked while a frame lock is held, so the two orders cannot
// meet in a deadlock.
class TelvoxPlugin final : public platform::plugins::Plugin {
public:
    static void RegisterWithRegistrar(platform::plugins::PluginRegistrar& registrar);

    // Installs the plugin's frame receiver into `host_bridge`, now or when the
    // core hands the slot over.
    explicit TelvoxPlugin(platform::plugins::TextureRegistrar& textures);
    // Empties `host_bridge` first, so no frame reaches the plugin while it goes.
    ~TelvoxPlugin() override;
    TelvoxPlugin(const TelvoxPlugin&) = delete;
    TelvoxPlugin& operator=(const TelvoxPlugin&) = delete;

    void HandleMethodCall(const platform::plugins::MethodCall& call,
                          std::unique_ptr<platform::plugins::MethodResult> result);

private:
    platform::plugins::TextureRegistrar& textures_;
    // Shared with the frame receiver.
    std::shared_ptr<OutletRegistry> outlets_;
};

}  // namespace telvox
