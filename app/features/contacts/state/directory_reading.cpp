/*
 * Both reads count the entries, open one store of that capacity and go group by group: an entry
 * becomes a record in the store, and the group's records are sorted by name. finish then sorts the
 * groups and draws the flat list from them. The lists hold records that share the store, so a
 * contact is not copied when a second list shows it. One entry that cannot be converted throws out
 * of the whole read, and no partial directory is returned.
 */
#include "app/features/contacts/state/directory_reading.h"

#include <QString>
#include <algorithm>
#include <charconv>
#include <memory_resource>
#include <numeric>
#include <stdexcept>
#include <unordered_set>

#include "platform/core/bulk_arena.h"
#include "platform/core/enum_table.h"

namespace corvala {

namespace {

using ContactRecord = SharedRecords<Contact>::Record;

// One directory's contacts, in an arena of their own, and its presence. Each
// record keeps the whole alive (so the lists that hold records live apart,
// else they would keep it alive for ever); it is freed on the bulk thread
// once no list shows a record of it, the arena unmapped.
struct ReadStore {
    // The capacity must cover every contactOf call on this store: growth would move the contacts
    // and leave earlier records pointing at freed places.
    explicit ReadStore(std::size_t entries) { records.reserve(entries); }

    // Declared before records, which takes its address, so it is built first and destroyed last.
    platform::BulkArena arena;
    // Reserved for every entry once: a record's place never moves.
    std::pmr::vector<Contact> records{&arena};
    std::map<std::int64_t, nimbo::UserState> presence;
};

// The deleter runs wherever the last share is dropped and only hands the pointer on, so that
// thread does not pay for destroying thousands of contacts.
std::shared_ptr<ReadStore> storeFor(std::size_t entries) {
    return std::shared_ptr<ReadStore>(new ReadStore(entries), [](const ReadStore* store) {
        platform::freeOnBulkThread([store] { delete store; });
    });
}

// QString lowers case without regard to the user's locale, so the order is the same in any
// language; "Zoe" comes before "Äda", as z is the smaller code unit.
QString sortKey(const std::string& displayName) { return QString::fromStdString(displayName).toLower(); }
const std::string& nameOf(const ContactGroup& group) { return group.displayName; }
const std::string& nameOf(const ContactRecord& contact) { return contact->displayName; }

// Keys are made once per item, not once per comparison, and indices are sorted in place of the
// items. "bob", "Ann", "ann" give the order 1, 2, 0: equal keys stay as they came.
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
    // Each index occurs once in order, so no item is moved from twice.
    for (std::size_t index : order) sorted.push_back(std::move(items[index]));
    items = std::move(sorted);
}

// An id for error texts: 42.0 reads "42", 42.5 reads "42.500000".
std::string describe(double id) {
    const auto whole = static_cast<std::int64_t>(id);
    return whole == id ? std::to_string(whole) : std::to_string(id);
}

template <typename Source>
ContactRecord contactOf(const std::shared_ptr<ReadStore>& store, ContactType type, const Source& entry,
                        const std::string& domainName, const std::string& id) {
    try {
        // The contact is made before the vector is touched, so a throw adds nothing. The record
        // points at the new element but owns a share of the store.
        return ContactRecord(store, &store->records.emplace_back(Contact::create(type, entry, domainName)));
    } catch (const std::invalid_argument& error) {
        // The field is told from the exception's wording: without "no id" in it, the pin is named.
        // A change of that wording changes the report.
        const char* field = std::string_view(error.what()).find("no id") != std::string_view::npos ? "id" : "pin";
        throw DirectoryEntryError("directory " + std::string(platform::enumText(type)) + ": entry " + id +
                                  ", field " + field + ": " + error.what());
    }
}

std::int64_t groupPin(const nimbo::ContactUsersGroup& group) {
    std::int64_t pin = 0;
    const char* end = group.pin.data() + group.pin.size();
    const auto [stop, error] = std::from_chars(group.pin.data(), end, pin);
    // The whole text must be digits, with at most a leading minus: "12a" stops before the end, and
    // a number beyond 64 bits sets error.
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

template <typename Group, typename Member>
std::size_t entriesIn(const std::vector<Group>& groups, std::vector<Member> Group::*members) {
    std::size_t entries = 0;
    for (const Group& group : groups) entries += (group.*members).size();
    return entries;
}

// The flat list shares each contact's record with its first group.
ReadDirectory finish(std::vector<ContactGroup> groups) {
    // Sorting comes first because it decides which group is a contact's first: one in "Sales" and
    // "Board" takes its flat place, and its record, from "Board".
    sortByName(groups);
    SharedRecords<Contact> contacts;
    std::unordered_set<std::int64_t> seen;
    for (const ContactGroup& group : groups) {
        for (const ContactRecord& contact : group.contacts.records()) {
            // A repeated id is dropped from the flat list only; the later group keeps its own
            // record of it.
            if (seen.insert(contact->id).second) contacts.push_back(contact);
        }
    }
    ReadDirectory read;
    read.groups = bulkList(std::move(groups));
    read.contacts = bulkList(std::move(contacts));
    return read;
}

}  // namespace

ReadDirectory readAddressGroups(const std::vector<nimbo::AddressGroup>& groups, ContactType type,
                                const std::string& domainName) {
    const auto store = storeFor(entriesIn(groups, &nimbo::AddressGroup::contacts));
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
            // The last argument serves only the error text; the optional id is read only when it
            // is set.
            members.push_back(
                contactOf(store, type, entry, domainName, entry.id ? describe(*entry.id) : "without id"));
        }
        read.contacts = sortedMembers(std::move(members));
        out.push_back(std::move(read));
    }
    return finish(std::move(out));
}

ReadDirectory readUserGroups(const std::vector<nimbo::ContactUsersGroup>& groups, const std::string& domainName,
                             const std::string& signedInUserName) {
    const auto store = storeFor(entriesIn(groups, &nimbo::ContactUsersGroup::users));
    std::vector<ContactGroup> out;
    out.reserve(groups.size());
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
            // childNum was taken above, so a group of five with the signed-in user has childNum 5
            // and four contacts. The user gets no presence entry either.
            if (user.name == signedInUserName) continue;
            members.push_back(contactOf(store, ContactType::domainUsers, user, domainName, describe(user.id)));
            // A user in several groups writes the same key again, and the last state read stays.
            store->presence[members.back()->id] = user.state;
        }
        read.contacts = sortedMembers(std::move(members));
        out.push_back(std::move(read));
    }
    ReadDirectory read = finish(std::move(out));
    // The seed shares the store: holding it alone keeps the contacts in memory too.
    read.presence = PresenceSeed(store, &store->presence);
    // Counting the map, not the members, counts a user of two groups once.
    read.present = static_cast<std::size_t>(std::ranges::count_if(
        store->presence, [](const auto& entry) { return entry.second != nimbo::UserState::offline; }));
    return read;
}

}  // namespace corvala
