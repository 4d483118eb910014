#pragma once

// What SIP notifications tell of each contact: presence and line state.

#include "app/models/contact_records.h"
#include "nimbo_api/enums.h"
#include "platform/state/declare.h"

namespace corvala {

// A contact's line, from dialog notifications.
enum class ContactBLF { confirmed, terminated };

// Offline until a presence notification or the directory says otherwise.
inline const auto contactPresenceProvider = platform::state::cellFamily<Contact>(
    [](platform::state::Ref&, const Contact&) { return nimbo::UserState::offline; });

inline const auto contactBLFProvider =
    platform::state::cellFamily<Contact>([](platform::state::Ref&, const Contact&) { return ContactBLF::terminated; });

}  // namespace corvala
