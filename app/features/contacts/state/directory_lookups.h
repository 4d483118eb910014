#pragma once

// The lookups of the merged directory: the contacts by id, SIP user name and
// PIN per directory, the domain users by SIP user name, the groups by id and
// the search index of the groups; and the domain users' own list by SIP user
// name, which presence reads until the merged one has loaded. A list is made
// on the bulk thread in one block with its lookups, whose tables are in the
// block's own arena (platform/core/bulk_arena.h), so publishing a load costs
// the GUI thread a pointer and dropping it frees everything together on the
// bulk thread, unmapping the arena. Lookups of a list made otherwise (set by
// hand: a test, a chat window) are made when asked for.

#include <array>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/core/models/contact_records.h"
#include "app/features/contacts/state/contact_search.h"
#include "app/features/contacts/state/directory_reading.h"
#include "app/features/contacts/state/lookup.h"
#include "platform/core/bulk_arena.h"

namespace corvala {

using ContactsById = SharedLookup<std::int64_t, Contact>;
using ContactsByName = SharedLookup<std::string_view, Contact>;
using GroupsById = SharedLookup<std::int64_t, ContactGroup>;

inline constexpr std::size_t kContactTypes = 7;
inline std::size_t slotOf(ContactType type) { return static_cast<std::size_t>(type); }

// The contacts of the merged directory with their lookups per contact type.
struct ContactLookups {
    explicit ContactLookups(SharedRecords<Contact> list);

    platform::BulkArena arena;  // the lookups' tables
    SharedRecords<Contact> contacts;
    std::array<Lookup<std::int64_t, Contact>, kContactTypes> byId;
    std::array<Lookup<std::string_view, Contact>, kContactTypes> byName;
    std::array<Lookup<std::int64_t, Contact>, kContactTypes> byPin;
    Lookup<std::string_view, Contact> users;  // domain users with a non-empty SIP user name
    // Every contact by the number a call names it with, its PIN in decimal or
    // its SIP user name; of several, the first in the list, and a contact's
    // PIN before its name.
    std::pmr::vector<std::string> pinTexts;  // the PIN keys' text
    Lookup<std::string_view, Contact> byCallNumber;
};

// The domain users' own list with its lookup by SIP user name, the one
// presence needs while the merged directory is still loading.
struct UserLookups {
    explicit UserLookups(SharedRecords<Contact> list);

    platform::BulkArena arena;  // the lookup's table
    SharedRecords<Contact> contacts;
    Lookup<std::string_view, Contact> users;  // as ContactLookups::users
};

// The groups of the merged directory with their lookups and search index.
struct GroupLookups {
    explicit GroupLookups(std::vector<ContactGroup> list);

    platform::BulkArena arena;  // the lookups' tables and the search index
    std::vector<ContactGroup> groups;
    std::array<Lookup<std::int64_t, ContactGroup>, kContactTypes> byId;
    ContactSearchIndex search;
};

// Makes the lookups (slow: on the bulk thread) and hands out the list, which
// carries them.
ContactList withLookups(SharedRecords<Contact> contacts);
ContactGroupList withLookups(std::vector<ContactGroup> groups);
ContactList withUserLookup(SharedRecords<Contact> contacts);
// The lookups a list carries; null for a list made otherwise.
const ContactLookups* lookupsOf(const ContactList& contacts);
const GroupLookups* lookupsOf(const ContactGroupList& groups);

// One lookup of a list, the one it carries or else one made now. Of several
// entries with one key the last one is found.
ContactsById contactsByIdIn(const ContactList& contacts, ContactType type);
ContactsByName contactsByNameIn(const ContactList& contacts, ContactType type);
ContactsById contactsByPinIn(const ContactList& contacts, ContactType type);
ContactsByName usersByNameIn(const ContactList& contacts);
GroupsById groupsByIdIn(const ContactGroupList& groups, ContactType type);
// The search index of the groups, the one they carry or else one made now.
std::shared_ptr<const ContactSearchIndex> searchIndexOf(const ContactGroupList& groups);

// A lookup by SIP user name over contacts made for it (tests, child windows).
ContactsByName contactsByNameOf(std::vector<std::pair<std::string, Contact>> byName);

}  // namespace corvala
