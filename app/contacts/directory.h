#pragma once

// The signed-in user's directory as the call control reads it: the contacts
// and groups of the personal, domain and domain-user directories. They load
// with the directory screens; until those exist every list is empty.

#include <QCoroTask>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/models/app_enums.h"
#include "app/models/contact_records.h"
#include "nimbo_api/directory_records.h"
#include "platform/state/async.h"
#include "platform/state/declare.h"

namespace corvala {

// Lists are handed out shared and never changed: a change is a new list, so
// a read copies a pointer, and two values are equal when they are one list.
template <typename T>
using SharedList = std::shared_ptr<const std::vector<T>>;

template <typename T>
SharedList<T> sharedList(std::vector<T> items = {}) {
    return std::make_shared<const std::vector<T>>(std::move(items));
}

using ContactList = SharedList<Contact>;
using ContactGroupList = SharedList<ContactGroup>;
using AddressGroupList = SharedList<nimbo::AddressGroup>;
using UserGroupList = SharedList<nimbo::ContactUsersGroup>;
// SIP user name -> domain user.
using ContactsByName = std::shared_ptr<const std::map<std::string, Contact>>;

namespace directory_detail {
template <typename T>
QCoro::Task<SharedList<T>> nothingLoaded(platform::state::Ref&) {
    co_return sharedList<T>();
}
}  // namespace directory_detail

// Every contact of the three directories, and their groups, as the app-state
// hub last copied them; empty until then and after each change of session.
inline const auto persistentContactsProvider =
    platform::state::cell(sharedList<Contact>(), {.name = "persistentContactsProvider"});
inline const auto persistentContactGroupsProvider =
    platform::state::cell(sharedList<ContactGroup>(), {.name = "persistentContactGroupsProvider"});

// The contacts of the personal, domain and domain-user directories in that
// order, and their groups in the same order.
inline const auto allContactsProvider = platform::state::async(directory_detail::nothingLoaded<Contact>);
inline const auto allContactGroupsProvider = platform::state::async(directory_detail::nothingLoaded<ContactGroup>);

// The contacts of one directory, each once.
inline const auto contactsProvider = platform::state::asyncFamily<ContactType>(
    [](platform::state::Ref& ref, const ContactType&) { return directory_detail::nothingLoaded<Contact>(ref); });

// The three directories as the PBX sends them.
inline const auto personalContactGroupsProvider =
    platform::state::async(directory_detail::nothingLoaded<nimbo::AddressGroup>);
inline const auto domainContactGroupsProvider =
    platform::state::async(directory_detail::nothingLoaded<nimbo::AddressGroup>);
inline const auto domainUserContactGroupsProvider =
    platform::state::async(directory_detail::nothingLoaded<nimbo::ContactUsersGroup>);

// The domain users by SIP user name: how senders of messages and subjects of
// presence and dialog notifications are found.
inline const auto userContactsByNameProvider = platform::state::derived(
    [](platform::state::Ref&) { return std::make_shared<const std::map<std::string, Contact>>(); });

// The domain-user groups the signed-in user belongs to (the operator's queues).
inline const auto userGroupsProvider =
    platform::state::cell(sharedList<nimbo::ContactUsersGroup>(), {.name = "userGroupsProvider"});

}  // namespace corvala
