#include "telvox_plugin/telvox_plugin_c_api.h"

#include "telvox_plugin/telvox_plugin.h"

void TelvoxPluginCApiRegisterWithRegistrar(PluginRegistrarRef registrar) {
    telvox::TelvoxPlugin::RegisterWithRegistrar(platform::plugins::fromRef(registrar));
}
