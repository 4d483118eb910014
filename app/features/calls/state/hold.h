#pragma once

// A call's hold flag (CallState::hold). The hold button and the transfer
// steps set it as they ask the engine; the engine's reports of the call's
// audio then settle it: held while the audio is held on our side, not held
// once it runs or before it ever ran. A hold or resume the engine or the
// far end refused is reported so (the audio as it stayed) and shows as
// such. A hold of the far end's changes nothing: a blind transfer marks its
// call held on screen only. Main thread only.

#include "platform/state/access.h"
#include "telvox/pjproject_binds/enums.h"

namespace corvala {

void followReportedHold(platform::state::Access& state, int callId, telvox::PjsuaCallMediaStatus audio);

}  // namespace corvala
