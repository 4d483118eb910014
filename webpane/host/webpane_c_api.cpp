/*
 * Connects the app's C-style entry points to the plugin object, which the registrar owns after
 * registration.
 */
#include "webpane/host/webpane_c_api.h"

#include <memory>

#include "webpane/host/browser_plugin.h"
#include "webpane/host/lean_engine.h"

void CorvalaWebpaneRegisterWithRegistrar(PluginRegistrarRef ref, CorvalaWebpaneDebugLog debugLog,
                                         void* debugLogContext) {
    // Must come before the plugin is built, since the engine takes its settings when it starts.
    webpane::host::startEngineLean();
    platform::plugins::PluginRegistrar& registrar = platform::plugins::fromRef(ref);
    registrar.addPlugin(std::make_unique<webpane::host::BrowserPlugin>(
        registrar.messenger(), [debugLog, debugLogContext](const QString& line) {
            // The text lives until the callback returns.
            if (debugLog) debugLog(debugLogContext, line.toUtf8().constData());
        }));
}

QWidget* CorvalaWebpaneBrowserView(int64_t browserId) {
    const auto* plugin = webpane::host::BrowserPlugin::current();
    return plugin ? plugin->view(browserId) : nullptr;
}
