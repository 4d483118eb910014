#pragma once

#include "telvox_core/engine/call_entry.h"
#include "telvox_core/engine/records.h"

namespace telvox_core::engine {

// pjsip's name of an INVITE session state ("CONFIRMED", "DISCONNCTD", ...).
const char* invStateText(InvState state);

// A CallInfo of the call at this moment.
CallInfo snapshot(const CallEntry& entry);

TimeVal elapsed(CallEntry::Clock::time_point from, CallEntry::Clock::time_point to);

}  // namespace telvox_core::engine
