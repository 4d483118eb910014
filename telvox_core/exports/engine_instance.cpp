#include "telvox_core/model/engine.h"
#include "telvox_core/runtime/event_sink.h"

namespace telvox_core::model {

Engine& engine() {
    static const std::unique_ptr<Engine> instance = makeEngine(events());
    return *instance;
}

}  // namespace telvox_core::model
