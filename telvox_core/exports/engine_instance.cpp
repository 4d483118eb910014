#include "telvox_core/exports/engine_instance.h"

#include "telvox_core/engine/host_display.h"
#include "telvox_core/host_bridge.h"
#include "telvox_core/runtime/event_sink.h"

namespace telvox_core {

telvox::engine::Engine& engine() {
    // The sink is made first, so it outlives the engine, whose thread reports
    // into it until the engine has stopped.
    static telvox::engine::Engine instance = [] {
        telvox::engine::HostDisplay::setSink([](auto... frame) { host_bridge.deliver(frame...); });
        return telvox::engine::Engine(events());
    }();
    return instance;
}

}  // namespace telvox_core
