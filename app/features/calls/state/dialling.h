#pragma once

#include "app/core/models/call_records.h"
#include "platform/state/scope.h"

namespace components {

// Dials as every dialler of the screens does: the details become the
// outgoing call's, then the call goes to their number in the signed-in
// domain through the call-control port.
void dialDetails(platform::state::Scope& scope, const corvala::CallDetails& details);

// Dials the typed number with the details the directory gives it, then
// empties the dial field. The number must not be empty.
void dialTypedNumber(platform::state::Scope& scope);

}  // namespace components
