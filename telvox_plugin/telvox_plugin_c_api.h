#pragma once

#include "platform/plugins/plugin_registrar.h"

// The plugin library's one entry point: the host registers the plugin with
// its registrar through it.
extern "C" __attribute__((visibility("default"))) void TelvoxPluginCApiRegisterWithRegistrar(
    PluginRegistrarRef registrar);
