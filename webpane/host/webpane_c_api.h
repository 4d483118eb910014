#pragma once

// The browser plugin library's entry points. The app does not link the
// library: it loads it at its first browser and looks these up by name.

#include <cstdint>

#include "platform/plugins/plugin_registrar.h"

class QWidget;

extern "C" {
// Receives the plugin's debug lines, with the context given at registration.
typedef void (*CorvalaWebpaneDebugLog)(void* context, const char* line);

// Registers the plugin: it serves the channel "webpane" from now on.
__attribute__((visibility("default"))) void CorvalaWebpaneRegisterWithRegistrar(PluginRegistrarRef registrar,
                                                                                 CorvalaWebpaneDebugLog debugLog,
                                                                                 void* debugLogContext);
typedef void (*CorvalaWebpaneRegisterWithRegistrarFunction)(PluginRegistrarRef, CorvalaWebpaneDebugLog, void*);

// The widget that shows a browser's page, for the app to embed; null for a
// browser that is closed or never was. It stays the plugin's: the app gives
// it back (unparents it) before it destroys the widgets around it.
__attribute__((visibility("default"))) QWidget* CorvalaWebpaneBrowserView(int64_t browserId);
typedef QWidget* (*CorvalaWebpaneBrowserViewFunction)(int64_t);
}
