#pragma once

// Turns the PBX's directory records into the app's sorted groups and
// contacts. Pure functions, run on a worker thread: a directory may hold
// 50,000 users.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/core/models/contact_records.h"
#include "nimbo_api/directory_records.h"
#include "nimbo_api/enums.h"
#include "platform/core/error.h"
#include "platform/worker.h"

namespace corvala {

// The list type of records of a kind: contacts are listed as shared records,
// held once whatever number of lists shows them.
template <typename T>
struct ListOf {
    using type = std::vector<T>;
};
template <>
struct ListOf<Contact> {
    using type = SharedRecords<Contact>;
};

template <typename T>
using SharedList = std::shared_ptr<const typename ListOf<T>::type>;

template <typename T>
SharedList<T> sharedList(std::vector<T> items = {}) {
    return std::make_shared<const typename ListOf<T>::type>(std::move(items));
}

// A list of thousands of records: freed on the bulk thread (platform/worker.h).
template <typename List>
std::shared_ptr<const List> bulkList(List items) {
    items.shrink_to_fit();
    return platform::freedOnBulkThread(std::move(items));
}

using ContactList = SharedList<Contact>;
using ContactGroupList = SharedList<ContactGroup>;
// Domain-user id -> presence as the directory reported it.
using PresenceSeed = std::shared_ptr<const std::map<std::int64_t, nimbo::UserState>>;

// An entry the app cannot take: the whole directory is refused. The text
// names the directory, the entry's id and the field.
class DirectoryEntryError : public platform::Error {
public:
    using platform::Error::Error;
};

// One directory as the app holds it: groups and their contacts ordered by
// lower-cased display name (UTF-16 code-unit order), and every contact once,
// at its first place.
struct ReadDirectory {
    ContactGroupList groups = sharedList<ContactGroup>();
    ContactList contacts = sharedList<Contact>();
    PresenceSeed presence;  // domain users only
    std::size_t present = 0;  // of them, how many are not offline

    friend bool operator==(const ReadDirectory&, const ReadDirectory&) = default;
};

ReadDirectory readAddressGroups(const std::vector<nimbo::AddressGroup>& groups, ContactType type,
                                const std::string& domainName);
// The signed-in user is left out of the contacts but counted in childNum.
ReadDirectory readUserGroups(const std::vector<nimbo::ContactUsersGroup>& groups, const std::string& domainName,
                             const std::string& signedInUserName);

}  // namespace corvala
