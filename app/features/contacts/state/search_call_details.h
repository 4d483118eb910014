#pragma once

#include <string>

#include "app/core/models/call_records.h"
#include "app/core/models/contact_records.h"

namespace corvala {

// Whom a dialled number reaches: the first contact of the signed-in domain
// whose PIN (in decimal) or SIP user name is exactly the number, with a
// number of kind pin when the PIN matched and sip otherwise; the unknown
// details of that number and domain when none is. Never fails.
CallDetails searchCallDetails(const std::string& number, const SharedRecords<Contact>& contacts,
                              const std::string& domainName);

}  // namespace corvala
