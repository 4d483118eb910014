#pragma once

#include <QByteArray>

#include "platform/state/state.h"

namespace corvala {

// Carries out one message of the operator's command queue, to its end:
//   "LocalMakeCall"        places a call for the operator card;
//   "LocalConferenceCall"  holds the confirmed ACD call and places the call
//                          that an attended transfer of it will complete;
//   "LocalCallTerminated"  ends the card's call while it runs;
//   "StateOperator"        with state "online" brings the operator back online.
// Other events are ignored. A body that is not JSON (or larger than
// maxCommandBytes, or nested deeper than outside JSON may be), a command that
// is not well formed or a number the dialling rule refuses for numbers from
// outside (app/features/calls/state/dialling.h) is reported in one line and
// changes nothing. The body is logged as an excerpt.
void handleBusCommand(platform::state::Ref& ref, const QByteArray& body);

}  // namespace corvala
