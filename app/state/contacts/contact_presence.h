#pragma once

// What the directory and SIP notifications tell of each contact: presence
// and line state.

#include "app/models/contact_records.h"
#include "app/state/contacts/directory_reading.h"
#include "nimbo_api/enums.h"
#include "platform/state/declare.h"

namespace corvala {

// A contact's line, from dialog notifications.
enum class ContactBLF { confirmed, terminated };

// The presence of the domain users as their last load reported it. One map
// per load rather than a cell per user: a contact's cell is made only when
// something asks for it, and starts from this map.
inline const auto presenceSeedProvider = platform::state::cell(PresenceSeed(), {.name = "presenceSeedProvider"});

// Starts from the last load (each load resets it) and then follows presence
// notifications; offline for a contact no load reported.
nimbo::UserState seededPresence(platform::state::Ref& ref, const Contact& contact);
inline const auto contactPresenceProvider = platform::state::cellFamily<Contact>(seededPresence);

inline const auto contactBLFProvider =
    platform::state::cellFamily<Contact>([](platform::state::Ref&, const Contact&) { return ContactBLF::terminated; });

}  // namespace corvala
