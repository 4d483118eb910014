#pragma once

#include <nlohmann/json.hpp>

#include "platform/state/declare.h"

namespace corvala {

// Acts on one message the account page sent: a missed_call calls the missed
// caller back (a number the dialling rule refuses for numbers from outside is
// logged and calls nobody); a campaign_begin starts a campaign; a campaign's client call
// or end goes to the current campaign (dropped without one). Throws for
// anything else and for a message it cannot read, having changed nothing.
void handleAccountPageMessage(platform::state::Access& ref, const nlohmann::ordered_json& message);

}  // namespace corvala
