#pragma once

#include "telvox_core/engine/engine.h"

namespace telvox_core {

// The core's one engine, made at the first operation that needs it and
// stopped at process exit. It reports its events straight into the host's
// callback queues (events()), and the remote video of its calls goes to the
// frame receiver in host_bridge, which it hands to the video plugin when
// it makes the engine. Exported operations arrive on the host's
// threads (the main thread and the SIP worker at the same time); the engine
// serialises them on its own thread.
engine::Engine& coreEngine();

}  // namespace telvox_core
