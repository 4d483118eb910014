#pragma once

#include <string>

#include "platform/state/scope.h"

namespace components {

// What the transfer controls do. Each runs its steps in order in one go, so
// the transfer handles change together before any screen or SIP callback
// sees them; when the core no longer knows a call, the step that asks for it
// throws and the steps after it do not run (handles already written stay).
// A number the dialling rule refuses (dialling.h) changes nothing.

// The source call's party is sent to the number (REFER); the call is marked
// held on screen only.
void startBlindTransfer(platform::state::Scope& scope, int sourceCallId, const std::string& number);

// The source call is held and the number is called for consultation.
void startAttendedTransfer(platform::state::Scope& scope, int sourceCallId, const std::string& number);

// Hands the transferring call's party over to the consultation call; nothing
// while no consultation call is recorded.
void transferAbonent(platform::state::Scope& scope);

// Ends the consultation call, takes the transferring call off hold, clears
// the transfer and folds the transferring call's row.
void cancelConference(platform::state::Scope& scope);

}  // namespace components
