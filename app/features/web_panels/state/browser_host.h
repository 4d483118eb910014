#pragma once

#include <memory>

#include "platform/plugins/plugin_host.h"
#include "platform/state/declare.h"
#include "webpane/webview/browser_views.h"

namespace corvala {

// The plugin host whose browser plugin makes the panels' browsers. The main
// window's scope gives the program's host; elsewhere a host without plugins
// answers every browser call with "not implemented".
const std::shared_ptr<platform::plugins::PluginHost>& hostWithoutPlugins();

inline const auto browserHostProvider = platform::state::derived(
    [](platform::state::Ref&) { return hostWithoutPlugins(); }, {.name = "browserHostProvider"});

// Where the panels' browser views find the plugin's widget of a browser. The
// main window's scope gives the browser plugin's loader; elsewhere no
// browser has a widget.
const std::shared_ptr<webpane::BrowserViews>& viewsWithoutBrowsers();

inline const auto browserViewsProvider = platform::state::derived(
    [](platform::state::Ref&) { return viewsWithoutBrowsers(); }, {.name = "browserViewsProvider"});

}  // namespace corvala
