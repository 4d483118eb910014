#pragma once

// The one way every dialler of the main window places a call: the number
// becomes an address by utils::dialAddress (app/core/utils/addresses.h),
// the details become the outgoing call's, and the call goes out through the
// call-control port. A number the rule refuses is logged with the reason and
// changes nothing. Main thread only.

#include <optional>
#include <string>

#include "app/core/models/call_records.h"
#include "app/core/utils/addresses.h"
#include "platform/state/access.h"

namespace corvala {

// The address the number is called at in the signed-in domain, or none after
// logging why the number cannot be called.
std::optional<std::string> dialTarget(platform::state::Access& ref, const std::string& number, utils::DialOrigin origin);

// Dials the details' number; true when the call went out.
bool dialDetails(platform::state::Access& ref, const CallDetails& details, utils::DialOrigin origin);

// Dials the typed number with the details the directory gives it, then
// empties the dial field (a refused number stays in it).
void dialTypedNumber(platform::state::Access& ref);

}  // namespace corvala
