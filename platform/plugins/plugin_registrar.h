#pragma once

#include <memory>

#include "platform/plugins/messenger.h"
#include "platform/plugins/plugin.h"
#include "platform/plugins/texture_registrar.h"

namespace platform::plugins {

// What the host gives a plugin when it registers it: the messenger for its
// channels, the texture registrar, and ownership of the plugin itself.
class PluginRegistrar {
public:
    virtual ~PluginRegistrar() = default;
    virtual Messenger& messenger() = 0;
    virtual TextureRegistrar& textureRegistrar() = 0;
    // The registrar owns the plugin from here on and destroys it before the
    // messenger and the texture registrar go.
    virtual void addPlugin(std::unique_ptr<Plugin> plugin) = 0;
};

}  // namespace platform::plugins

// The registrar as a plugin's C entry point receives it.
extern "C" {
typedef struct PluginRegistrarOpaque* PluginRegistrarRef;
}

namespace platform::plugins {

inline PluginRegistrarRef toRef(PluginRegistrar& registrar) {
    return reinterpret_cast<PluginRegistrarRef>(&registrar);
}

inline PluginRegistrar& fromRef(PluginRegistrarRef registrar) {
    return *reinterpret_cast<PluginRegistrar*>(registrar);
}

}  // namespace platform::plugins
