#pragma once

#include <QLibrary>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/plugins/plugin.h"
#include "platform/plugins/plugin_host.h"
#include "webpane/webview/browser_views.h"

namespace webpane {

// Before the application object: on X11, Qt is given no OpenGL integration
// (unless QT_XCB_GL_INTEGRATION names one). Nothing in the program draws
// with OpenGL, pages included, but the web engine asks the platform whether
// OpenGL may be used from several threads as it starts, and on X11 that
// question makes a GL context, which loads the GL driver: under the usual
// software renderer (llvmpipe) some 50 MiB for the rest of the run.
void leaveOpenGLUnloaded();

// Stands in for the browser plugin on the channel "webpane" until the app
// asks for its first browser, and only then loads the plugin library
// (libcorvala_webpane.so), which brings in the web engine: a window that
// shows no page never maps it. The library's plugin takes the channel over
// and answers that first createBrowser; a "shutdown" before it answers at
// once, as there is nothing to end. The loader is a plugin of the host, so
// it goes after the plugin it loaded. GUI thread only.
class BrowserPluginLoader final : public platform::plugins::Plugin, public BrowserViews {
public:
    // Where the plugin's debug lines go; nowhere unless given.
    using DebugLog = std::function<void(std::string_view line)>;

    // Registers the loader with the host, which owns it from then on.
    static BrowserPluginLoader& registerWith(platform::plugins::PluginHost& host, QString libraryPath,
                                             DebugLog debugLog = {});

    BrowserPluginLoader(platform::plugins::PluginHost& host, QString libraryPath, DebugLog debugLog);

    bool isLoaded() const { return browserView_ != nullptr; }
    QWidget* browserView(int64_t browserId) const override;

private:
    void handle(const platform::plugins::MethodCall& call, std::unique_ptr<platform::plugins::MethodResult> result);
    // Throws std::runtime_error when the library cannot be loaded.
    void load();
    static void toDebugLog(void* loader, const char* line);

    platform::plugins::PluginHost& host_;
    QLibrary library_;
    DebugLog debugLog_;
    QWidget* (*browserView_)(int64_t) = nullptr;
};

}  // namespace webpane
