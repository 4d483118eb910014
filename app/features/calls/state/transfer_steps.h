#pragma once

// The steps of a transfer from the user's side: opening and closing a call's
// transfer controls (the call's menu; the directory, with the target chosen),
// starting one (the transfer controls; the event bus's conference command for
// the current distribution call), handing the party over and calling it off.
// They are the only code that starts a transfer; besides them, the call rules
// and the transfer-status callback end it (SourceRules.transfer_writers).
// Each runs its steps in order in one go, so the transfer handles
// change together before any screen or SIP callback sees them; when the core
// no longer knows a call, the step that asks for it throws and the steps
// after it do not run (handles already written stay). A number the dialling
// rule refuses (dialling.h) changes nothing. Main thread only.

#include <optional>
#include <string>

#include "app/core/models/call_records.h"
#include "app/core/utils/addresses.h"
#include "platform/state/access.h"

namespace corvala {

// Opens the call's transfer controls: the call is marked in transfer mode. A
// target chosen in the directory becomes the transfer's details first, so
// the controls open with its number typed in.
void openTransfer(platform::state::Access& state, int callId, const std::optional<CallDetails>& target = std::nullopt);

// Closes the call's transfer controls and takes the call off hold. When the
// transfer that runs is the call's own, its consultation call ends and the
// transfer handles are cleared; another call's transfer is left alone.
void closeTransfer(platform::state::Access& state, int callId);

// Whom the transfer controls hand a call to: the directory's details of the
// typed number, marked for a transfer.
CallDetails transferTarget(platform::state::Access& state, const std::string& number);

// The source call's party is sent to the target's number (REFER); the call is
// marked held on screen only.
void startBlindTransfer(platform::state::Access& state, int sourceCallId, const CallDetails& target);

// The source call is held and marked in transfer mode, and the target's
// number is called for consultation; that call becomes the transfer's
// destination at its first callback.
void startAttendedTransfer(platform::state::Access& state, int sourceCallId, const CallDetails& target,
                           utils::DialOrigin origin);

// Hands the transferring call's party over to the consultation call. Without
// a consultation call the request is logged and nothing is sent.
void transferAbonent(platform::state::Access& state);

// Ends the consultation call, takes the transferring call off hold, clears
// the transfer and folds the transferring call's row.
void cancelConference(platform::state::Access& state);

}  // namespace corvala
