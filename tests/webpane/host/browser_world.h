#pragma once

// The web engine of this test binary, started once for all its tests: the
// app's plugin host with the browser plugin's loader registered as the app
// registers it, the fake PBX whose pages the browsers load (over HTTPS,
// trusted through CORVALA_EXTRA_CA_CERTS, with a second listener on
// 127.0.0.2, which is another origin), and the plugin's debug lines. Made
// at first use; it ends after the last test, before the application object.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/plugins/plugin_host.h"
#include "platform/plugins/texture_registry.h"
#include "tests/peers/fake_pbx_peer.h"
#include "webpane/browser_plugin_loader.h"
#include "webpane/webview.h"

namespace webpane::host {

struct BrowserWorld {
    BrowserWorld();

    // "https://127.0.0.1:<port>" and "https://127.0.0.2:<port>".
    std::string origin() const { return "https://" + pbx.endpoint(); }
    std::string otherOrigin() const { return "https://" + pbx.secondEndpoint(); }
    // Serves an HTML page at a path, on both listeners.
    void servePage(const std::string& path, const std::string& html, peers::fake_pbx::Pairs headers = {});
    // The requests the fake received for a path, once there are `count`
    // (0: as they are now).
    std::vector<peers::fake_pbx::Request> requestsTo(const std::string& path, std::size_t count = 1);
    // Waits until a debug line of the plugin holds the text.
    bool logged(const std::string& text);
    // Starts the engine with a page of the fake, with time enough.
    void warmUp();

    peers::FakePbx pbx;
    platform::plugins::TextureRegistry textures;
    platform::plugins::PluginHost host;
    webpane::BrowserPluginLoader& loader;
    std::vector<std::string> debugLines;
    bool warm = false;
};

// The world with the engine started and its first page loaded.
BrowserWorld& world();
// The world as made, the engine not yet started.
BrowserWorld& coldWorld();

// What a browser is created with besides its start.
webpane::BrowserOptions options(std::string token, std::vector<std::string> allowedOrigins = {});

// A page whose head runs `headScript` while the document loads.
std::string page(const std::string& title, const std::string& headScript = {}, const std::string& body = {});

// One browser and what it reported, a line per event: "status ready",
// "loading inProcess", "url <address>", "title <title>", "webMessage
// <JSON>", "browserEvent cookiesCleared", "textSelection <text>".
class RecordedBrowser {
public:
    RecordedBrowser();
    // Closes the browser, unless the plugin's shutdown did.
    ~RecordedBrowser();

    // Creates the browser and waits until its start has loaded.
    void open(const std::string& url, webpane::BrowserOptions options = {});
    // Loads an address and waits until it has loaded.
    void load(const std::string& url);
    void run(const std::string& script);

    // Waits until a line equal to `line` was recorded at or after `from`.
    bool waitFor(const std::string& line, std::size_t from = 0);
    std::size_t mark() const { return lines.size(); }
    bool heard(const std::string& line) const;

    webpane::CefWebviewController controller;
    std::vector<std::string> lines;
};

}  // namespace webpane::host
