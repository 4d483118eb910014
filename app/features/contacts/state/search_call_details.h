#pragma once

#include <string>

#include "app/core/models/call_records.h"
#include "app/core/models/contact_records.h"
#include "app/features/contacts/state/directory_reading.h"

namespace corvala {

// Whom a dialled number reaches: the first contact of the signed-in domain
// whose PIN (in decimal) or SIP user name is exactly the number, with a
// number of kind pin when the PIN matched and sip otherwise; the unknown
// details of that number and domain when none is. Never fails.
CallDetails searchCallDetails(const std::string& number, const SharedRecords<Contact>& contacts,
                              const std::string& domainName);
// The same over a directory's list: looked up in the index a loaded list
// carries (a call, a bus command or a page message costs no walk over the
// directory), walked where it carries none.
CallDetails searchCallDetails(const std::string& number, const ContactList& contacts, const std::string& domainName);

}  // namespace corvala
