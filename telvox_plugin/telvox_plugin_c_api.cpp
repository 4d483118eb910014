/*
 * Forwards two C entry points to the plugin's registration and to the shared BridgeLink.
 */
#include "telvox_plugin/telvox_plugin_c_api.h"

#include <type_traits>

#include "telvox_plugin/bridge_link.h"
#include "telvox_plugin/telvox_plugin.h"

// The core looks this entry up by name, so only this check catches a differing signature.
static_assert(std::is_same_v<decltype(&TelvoxPluginCApiConnectHostBridge), telvox_connect_host_bridge_fn>);

void TelvoxPluginCApiRegisterWithRegistrar(PluginRegistrarRef registrar) {
    telvox::TelvoxPlugin::RegisterWithRegistrar(platform::plugins::fromRef(registrar));
}

void TelvoxPluginCApiConnectHostBridge(telvox_host_bridge* bridge) {
    telvox::BridgeLink::instance().connect(bridge);
}
