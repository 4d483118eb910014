#pragma once

#include <QString>

#include "app/core/models/contact_records.h"
#include "nimbo_api/call_history_records.h"
#include "platform/state/access.h"

namespace corvala {

// The directory an entry's party was listed in when the PBX wrote the entry
// (1 domain book, 2 personal book, 3 domain users, anything else unknown).
ContactType historyContactType(const nimbo::Abonent& party);

// What an entry's row is titled: the party's caller text, or its
// callerNumber where the PBX gave no caller text (a number nobody named).
QString historyTitle(const nimbo::Abonent& party);

// The contact behind an entry's party, looked up in that directory: by its
// id (an id of 0 means none), then by callerNumber as a PIN, then by
// callerNumber as a SIP user name. A party found nowhere is an unknown
// contact named by its callerNumber, of the signed-in domain.
Contact resolveHistoryParty(platform::state::Access& state, const nimbo::Abonent& party);

}  // namespace corvala
