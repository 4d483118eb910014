#include "app/features/contacts/state/directory_reading.h"

#include <QString>
#include <algorithm>
#include <charconv>
#include <numeric>
#include <stdexcept>
#include <unordered_set>

#include "platform/core/enum_table.h"

namespace corvala {

namespace {

using ContactRecord = SharedRecords<Contact>::Record;

QString sortKey(const std::string& displayName) { return QString::fromStdString(displayName).toLower(); }
const std::string& nameOf(const ContactGroup& group) { return group.displayName; }
const std::string& nameOf(const ContactRecord& contact) { return contact->displayName; }

template <typename T>
void sortByName(std::vector<T>& items) {
    std::vector<QString> keys;
    keys.reserve(items.size());
    for (const T& item : items) keys.push_back(sortKey(nameOf(item)));
    std::vector<std::size_t> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    std::ranges::stable_sort(order, [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (std::size_t index : order) sorted.push_back(std::move(items[index]));
    items = std::move(sorted);
}

std::string describe(double id) {
    const auto whole = static_cast<std::int64_t>(id);
    return whole == id ? std::to_string(whole) : std::to_string(id);
}

template <typename Source>
ContactRecord contactOf(ContactType type, const Source& entry, const std::string& domainName, const std::string& id) {
    try {
        return std::make_shared<const Contact>(Contact::create(type, entry, domainName));
    } catch (const std::invalid_argument& error) {
        const char* field = std::string_view(error.what()).find("no id") != std::string_view::npos ? "id" : "pin";
        throw DirectoryEntryError("directory " + std::string(platform::enumText(type)) + ": entry " + id +
                                  ", field " + field + ": " + error.what());
    }
}

std::int64_t groupPin(const nimbo::ContactUsersGroup& group) {
    std::int64_t pin = 0;
    const char* end = group.pin.data() + group.pin.size();
    const auto [stop, error] = std::from_chars(group.pin.data(), end, pin);
    if (group.pin.empty() || error != std::errc() || stop != end) {
        throw DirectoryEntryError("directory ContactType.domainUsers: group " + std::to_string(group.id) +
                                  ", field pin: not a decimal integer");
    }
    return pin;
}

SharedRecords<Contact> sortedMembers(std::vector<ContactRecord> members) {
    sortByName(members);
    return SharedRecords<Contact>(std::move(members));
}

// The flat list shares each contact's record with its first group.
ReadDirectory finish(std::vector<ContactGroup> groups, PresenceSeed presence = nullptr, std::size_t present = 0) {
    sortByName(groups);
    SharedRecords<Contact> contacts;
    std::unordered_set<std::int64_t> seen;
    for (const ContactGroup& group : groups) {
        for (const ContactRecord& contact : group.contacts.records()) {
            if (seen.insert(contact->id).second) contacts.push_back(contact);
        }
    }
    return {bulkList(std::move(groups)), bulkList(std::move(contacts)), std::move(presence), present};
}

}  // namespace

ReadDirectory readAddressGroups(const std::vector<nimbo::AddressGroup>& groups, ContactType type,
                                const std::string& domainName) {
    std::vector<ContactGroup> out;
    out.reserve(groups.size());
    for (const nimbo::AddressGroup& group : groups) {
        ContactGroup read{.id = static_cast<std::int64_t>(group.id),
                          .displayName = group.name,
                          .childNum = static_cast<std::int64_t>(group.contacts.size()),
                          .contactType = type,
                          .domainName = domainName};
        std::vector<ContactRecord> members;
        members.reserve(group.contacts.size());
        for (const nimbo::AddressBook& entry : group.contacts) {
            members.push_back(contactOf(type, entry, domainName, entry.id ? describe(*entry.id) : "without id"));
        }
        read.contacts = sortedMembers(std::move(members));
        out.push_back(std::move(read));
    }
    return finish(std::move(out));
}

ReadDirectory readUserGroups(const std::vector<nimbo::ContactUsersGroup>& groups, const std::string& domainName,
                             const std::string& signedInUserName) {
    std::vector<ContactGroup> out;
    out.reserve(groups.size());
    std::map<std::int64_t, nimbo::UserState> presence;
    for (const nimbo::ContactUsersGroup& group : groups) {
        ContactGroup read{.id = group.id,
                          .displayName = group.name,
                          .childNum = static_cast<std::int64_t>(group.users.size()),
                          .contactType = ContactType::domainUsers,
                          .domainName = domainName,
                          .groupPin = groupPin(group)};
        std::vector<ContactRecord> members;
        members.reserve(group.users.size());
        for (const nimbo::ContactUser& user : group.users) {
            if (user.name == signedInUserName) continue;
            members.push_back(contactOf(ContactType::domainUsers, user, domainName, describe(user.id)));
            presence[members.back()->id] = user.state;
        }
        read.contacts = sortedMembers(std::move(members));
        out.push_back(std::move(read));
    }
    const auto present = static_cast<std::size_t>(std::ranges::count_if(
        presence, [](const auto& entry) { return entry.second != nimbo::UserState::offline; }));
    return finish(std::move(out), platform::freedOnBulkThread(std::move(presence)), present);
}

}  // namespace corvala
