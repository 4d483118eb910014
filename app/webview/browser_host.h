#pragma once

#include <memory>

#include "platform/plugins/plugin_host.h"
#include "platform/state/declare.h"

namespace corvala {

// The plugin host whose browser plugin makes the panels' browsers. The main
// window's scope gives the program's host; elsewhere a host without plugins
// answers every browser call with "not implemented".
const std::shared_ptr<platform::plugins::PluginHost>& hostWithoutPlugins();

inline const auto browserHostProvider = platform::state::derived(
    [](platform::state::Ref&) { return hostWithoutPlugins(); }, {.name = "browserHostProvider"});

}  // namespace corvala
