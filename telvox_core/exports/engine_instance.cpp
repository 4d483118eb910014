#include "telvox_core/exports/engine_instance.h"

#include <dlfcn.h>

#include "telvox_core/engine/host_display.h"
#include "telvox_core/host_bridge.h"
#include "telvox_core/runtime/event_sink.h"

namespace telvox_core {
namespace {

// The video plugin, when the program holds one, is among its global symbols
// (the host links it); the core, loaded later and on its own, tells it where
// the frames come from.
void connectVideoPlugin() {
    if (void* entry = dlsym(RTLD_DEFAULT, kConnectHostBridgeEntry)) {
        reinterpret_cast<telvox_connect_host_bridge_fn>(entry)(&host_bridge);
    }
}

}  // namespace

engine::Engine& coreEngine() {
    // The sink is made first, so it outlives the engine, whose thread reports
    // into it until the engine has stopped.
    static engine::Engine instance = [] {
        engine::HostDisplay::setSink([](auto... frame) { host_bridge.deliver(frame...); });
        connectVideoPlugin();
        return engine::Engine(events());
    }();
    return instance;
}

}  // namespace telvox_core
