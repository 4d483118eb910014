#pragma once

// The signed-in user's directory: the personal and domain address books and
// the domain's users, as the PBX sends them (the raw handles), as sorted
// groups and contacts per directory, merged, and as the app-state hub last
// copied them (the persistent handles, which calls and lookups use: they
// keep the old directory while a reload runs).
//
// Sizes: a domain may have 50,000 users. Replies are decoded on the bulk
// thread (the REST client does that); turning them into groups, merging,
// and making the lookups and the search index of the merged lists run there
// too, and the values are freed there (platform/worker.h). The GUI thread
// only publishes finished values, which are shared and never changed (but
// for the replies, emptied once read), so a read copies a pointer. Each
// contact's record is held once, shared by every list that shows it
// (app/core/models/shared_records.h).

#include <QCoroTask>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/core/models/app_enums.h"
#include "app/core/models/contact_records.h"
#include "app/features/contacts/state/directory_lookups.h"
#include "app/features/contacts/state/directory_reading.h"
#include "nimbo_api/directory_records.h"
#include "platform/state/async.h"
#include "platform/state/declare.h"

namespace corvala {

using AddressGroupList = SharedList<nimbo::AddressGroup>;
using UserGroupList = SharedList<nimbo::ContactUsersGroup>;

// The three directories as the PBX sends them; empty while nobody is signed
// in. Each sign-in and sign-out reloads them, invalidating one reloads it and
// everything made from it; a reply overtaken so is dropped. A reply's
// records are freed once its directory has read them (the directory keeps
// what it needs of them): the handle then holds an empty list.
QCoro::Task<AddressGroupList> loadPersonalContacts(platform::state::Ref& ref);
QCoro::Task<AddressGroupList> loadDomainContacts(platform::state::Ref& ref);
QCoro::Task<UserGroupList> loadDomainUserContacts(platform::state::Ref& ref);
inline const auto personalContactGroupsProvider = platform::state::async(loadPersonalContacts);
inline const auto domainContactGroupsProvider = platform::state::async(loadDomainContacts);
// Each load also sets userGroupsProvider.
inline const auto domainUserContactGroupsProvider = platform::state::async(loadDomainUserContacts);

// The domain-user groups the signed-in user belongs to (the operator's
// queues), from the last successful load; a sign-out keeps them.
inline const auto userGroupsProvider =
    platform::state::cell(sharedList<nimbo::ContactUsersGroup>(), {.name = "userGroupsProvider"});

// One directory (domain, personal or domainUsers) read into groups and
// contacts; another type fails. An entry the app cannot take fails it, with
// an error line naming the entry. A domain-user load seeds the presence.
QCoro::Task<ReadDirectory> readDirectory(platform::state::Ref& ref, const ContactType& type);
inline const auto directoryProvider = platform::state::asyncFamily<ContactType>(readDirectory);

// The groups of one directory, sorted by lower-cased name, their contacts too.
QCoro::Task<ContactGroupList> directoryGroups(platform::state::Ref& ref, const ContactType& type);
inline const auto contactGroupsProvider = platform::state::asyncFamily<ContactType>(directoryGroups);

// The contacts of one directory, each once; none when the directory failed.
QCoro::Task<ContactList> directoryContacts(platform::state::Ref& ref, const ContactType& type);
inline const auto contactsProvider = platform::state::asyncFamily<ContactType>(directoryContacts);

// The groups and the contacts of the personal, domain and domain-user
// directories in that order, a failed directory left out; empty while
// nobody is signed in. A merged list carries its lookups (directory_lookups.h).
QCoro::Task<ContactGroupList> mergeGroups(platform::state::Ref& ref);
QCoro::Task<ContactList> mergeContacts(platform::state::Ref& ref);
inline const auto allContactGroupsProvider = platform::state::async(mergeGroups);
inline const auto allContactsProvider = platform::state::async(mergeContacts);

// Every contact of the three directories, and their groups, as the app-state
// hub last copied them; empty until then and after each change of session.
inline const auto persistentContactsProvider =
    platform::state::cell(sharedList<Contact>(), {.name = "persistentContactsProvider"});
inline const auto persistentContactGroupsProvider =
    platform::state::cell(sharedList<ContactGroup>(), {.name = "persistentContactGroupsProvider"});

// Lookups in the persistent lists, per directory: those a loaded list
// carries, so a new list costs its watchers nothing; made here for a list
// set by hand.
ContactsById contactsById(platform::state::Ref& ref, const ContactType& type);
ContactsByName contactsByName(platform::state::Ref& ref, const ContactType& type);
ContactsById contactsByPin(platform::state::Ref& ref, const ContactType& type);
GroupsById groupsById(platform::state::Ref& ref, const ContactType& type);
inline const auto contactsByIdProvider = platform::state::derivedFamily<ContactType>(contactsById);
inline const auto contactsByNameProvider = platform::state::derivedFamily<ContactType>(contactsByName);
inline const auto contactsByPinProvider = platform::state::derivedFamily<ContactType>(contactsByPin);
inline const auto groupsByIdProvider = platform::state::derivedFamily<ContactType>(groupsById);

// The domain users by SIP user name: how senders of messages and subjects of
// presence and dialog notifications are found.
ContactsByName usersByName(platform::state::Ref& ref);
inline const auto userContactsByNameProvider = platform::state::derived(usersByName);

// The contacts screen's expand-all toggle, read by every contacts list.
inline const auto contactGroupsExpanded = platform::state::cell(false, {.name = "contactGroupsExpanded"});

}  // namespace corvala
