#pragma once

#include "platform/plugins/plugin_registrar.h"
#include "telvox_core/host_bridge.h"

// The host registers the plugin with its registrar through this entry.
extern "C" __attribute__((visibility("default"))) void TelvoxPluginCApiRegisterWithRegistrar(
    PluginRegistrarRef registrar);

// The SIP core hands its `host_bridge` over through this entry, which it finds
// by name (kConnectHostBridgeEntry) when it makes its engine.
extern "C" __attribute__((visibility("default"))) void TelvoxPluginCApiConnectHostBridge(telvox_host_bridge* bridge);
