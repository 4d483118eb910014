/*
 * Supplies the fallbacks for places without a browser plugin: a bare plugin host and a view lookup
 * that finds no widget. Each is built on the first call and shared by later callers.
 */
#include "app/features/web_panels/state/browser_host.h"

#include "platform/gui_thread.h"
#include "platform/plugins/texture_registry.h"

namespace corvala {

const std::shared_ptr<platform::plugins::PluginHost>& hostWithoutPlugins() {
    // textures stands before host because members are constructed in order and host is built from
    // it.
    struct Bare {
        platform::plugins::TextureRegistry textures;
        platform::plugins::PluginHost host{textures, platform::postToGuiThread};
    };
    static const auto bare = std::make_shared<Bare>();
    // This pointer points at the host but shares ownership of the whole Bare, so the registry
    // lives as long as any copy.
    static const std::shared_ptr<platform::plugins::PluginHost> host(bare, &bare->host);
    return host;
}

const std::shared_ptr<webpane::BrowserViews>& viewsWithoutBrowsers() {
    struct None final : webpane::BrowserViews {
        QWidget* browserView(int64_t) const override { return nullptr; }
    };
    static const std::shared_ptr<webpane::BrowserViews> none = std::make_shared<None>();
    return none;
}

}  // namespace corvala
