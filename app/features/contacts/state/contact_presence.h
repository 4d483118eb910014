#pragma once

// What the directory and SIP notifications tell of each contact: presence
// and line state.

#include "app/core/models/contact_records.h"
#include "app/features/contacts/state/directory_reading.h"
#include "nimbo_api/enums.h"
#include "platform/state/access.h"
#include "platform/state/declare.h"

namespace corvala {

// A contact's line, from dialog notifications.
enum class ContactBLF { confirmed, terminated };

// The presence of the domain users as their last load reported it, with
// how many of them are not offline (counted on the load's worker, so that
// the Online count costs the GUI thread nothing per user). One map per load
// rather than a cell per user: a contact's presence is made only when
// something asks for it, and the Online list reads the maps whole.
struct LoadedPresence {
    PresenceSeed users;
    std::size_t present = 0;
    friend bool operator==(const LoadedPresence&, const LoadedPresence&) = default;
};
inline const auto presenceSeedProvider = platform::state::cell(LoadedPresence(), {.name = "presenceSeedProvider"});

// The presence notified since the last load (each load empties it).
PresenceSeed noNotifiedPresence(platform::state::Ref& ref);
inline const auto notifiedPresenceProvider =
    platform::state::cell(noNotifiedPresence, {.name = "notifiedPresenceProvider"});

// What is known of one domain user: the notified state, else the loaded
// one; offline for a contact neither reported.
nimbo::UserState presenceIn(const PresenceSeed& loaded, const PresenceSeed& notified, const Contact& contact);
nimbo::UserState contactPresence(platform::state::Ref& ref, const Contact& contact);
inline const auto contactPresenceProvider =
    platform::state::derivedFamily<Contact>(contactPresence, {.autoDispose = true, .name = "contactPresenceProvider"});

// A presence notification for the contact (a domain user).
void setContactPresence(platform::state::Access& access, const Contact& contact, nimbo::UserState state);

inline const auto contactBLFProvider =
    platform::state::cellFamily<Contact>([](platform::state::Ref&, const Contact&) { return ContactBLF::terminated; });

}  // namespace corvala
