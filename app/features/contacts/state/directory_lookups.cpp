/*
 * Puts a list and the tables that look things up in it into one heap block, and hands out a
 * pointer to the list that owns the whole block. The way back from a list to its tables is the
 * type of the deleter it was made with; a list without that deleter gets a lookup made on request.
 * The tables are given addresses of the items and views of their text, so the list must be in its
 * final place before they are built and must not change afterwards.
 */
#include "app/features/contacts/state/directory_lookups.h"

#include <array>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/worker.h"

namespace corvala {
namespace {

// Frees a block on the bulk thread; std::get_deleter finds it from a list
// that points into the block, which is how a list leads to its lookups.
template <typename Block>
struct BlockDeleter {
    const Block* block = nullptr;
    void operator()(const Block* held) const {
        platform::freeOnBulkThread([held] { delete held; });
    }
};

// list must be a member of block: the result shares the owner's count but points to list, so
// dropping the last copy frees the list and its tables together.
template <typename Block, typename List>
std::shared_ptr<const List> listIn(const Block* block, const List& list) {
    const std::shared_ptr<const Block> owner(block, BlockDeleter<Block>{block});
    return std::shared_ptr<const List>(owner, &list);
}

template <typename Block, typename List>
const Block* blockOf(const std::shared_ptr<const List>& list) {
    // Found only when the deleter has exactly this type, so a list from withUserLookup gives null
    // when asked for ContactLookups.
    const auto* deleter = std::get_deleter<BlockDeleter<Block>>(list);
    return deleter && list ? deleter->block : nullptr;
}

// Items of another type or without a key are left out: for type domain, a personal contact with
// PIN 4, a domain one with PIN 5 and a domain one without a PIN yield the single entry 5. A
// string_view key must view text inside the item, not a temporary of keyOf.
template <typename Key, typename Items, typename KeyOf>
auto lookupOf(std::shared_ptr<const void> owner, const Items& items, ContactType type, KeyOf keyOf,
              std::pmr::memory_resource* memory = std::pmr::get_default_resource()) {
    using Value = typename Items::value_type;
    std::vector<typename Lookup<Key, Value>::Entry> entries;
    for (const Value& item : items) {
        if (item.contactType != type) continue;
        if (const std::optional<Key> key = keyOf(item)) entries.emplace_back(*key, &item);
    }
    return Lookup<Key, Value>(std::move(owner), std::move(entries), memory);
}

// A block's lookup per contact type, each made in place: a table assigned
// afterwards would be copied out of the block's arena.
template <typename Items, typename KeyOf>
auto perType(const Items& items, KeyOf keyOf, std::pmr::memory_resource* memory) {
    // Slot n holds the items whose type has the value n, matching slotOf, so kContactTypes must
    // exceed the highest ContactType value looked up. The owner is null because a table that owned
    // its own block would keep it from ever being freed.
    return [&]<std::size_t... slot>(std::index_sequence<slot...>) {
        return std::array{lookupOf<typename std::invoke_result_t<KeyOf, const typename Items::value_type&>::value_type>(
            nullptr, items, static_cast<ContactType>(slot), keyOf, memory)...};
    }(std::make_index_sequence<kContactTypes>());
}

std::optional<std::int64_t> idOf(const auto& item) { return item.id; }
std::optional<std::int64_t> pinOf(const Contact& contact) { return contact.pin; }
// Views the name inside the contact without copying it. An empty name is a key here, while
// userNameOf leaves it out.
std::optional<std::string_view> nameOf(const Contact& contact) {
    return contact.name ? std::optional<std::string_view>(*contact.name) : std::nullopt;
}
std::optional<std::string_view> userNameOf(const Contact& contact) {
    return contact.name && !contact.name->empty() ? nameOf(contact) : std::nullopt;
}

// The lookup the list carries, else one made now over the list.
template <typename Key, typename Value, typename Block, typename Pick, typename KeyOf>
SharedLookup<Key, Value> carriedOrMade(const SharedList<Value>& list, ContactType type, Pick pick, KeyOf keyOf) {
    // Shares ownership with the list and points at a table inside its block. pick must return a
    // reference into the block, since the address of a copy would dangle.
    if (const Block* block = blockOf<Block>(list)) return SharedLookup<Key, Value>(list, &pick(*block));
    // Nothing is kept for the next call, which builds the lookup again. The list is read here, so
    // it must not be null, and goes in as the owner of the items.
    return std::make_shared<const Lookup<Key, Value>>(lookupOf<Key>(list, *list, type, keyOf));
}

Lookup<std::string_view, Contact> usersIn(const SharedRecords<Contact>& contacts, std::pmr::memory_resource* memory) {
    return lookupOf<std::string_view>(nullptr, contacts, ContactType::domainUsers, userNameOf, memory);
}

// Every contact by its SIP user name and by its PIN in decimal, whose texts
// go to pinTexts. The last entry of a key wins: the list goes in from its
// end, and a contact's name before its PIN.
Lookup<std::string_view, Contact> callNumbersIn(const SharedRecords<Contact>& contacts,
                                                std::pmr::vector<std::string>& pinTexts,
                                                std::pmr::memory_resource* memory) {
    // Each contact adds one text at most, so this room suffices and the strings never move.
    // Growing could leave the views already in entries pointing at old storage.
    pinTexts.reserve(contacts.size());
    std::vector<Lookup<std::string_view, Contact>::Entry> entries;
    // With contact A named 100 ahead of contact B with PIN 100, B's PIN goes in first and A's name
    // after it, so A is found.
    for (auto record = contacts.records().rbegin(); record != contacts.records().rend(); ++record) {
        const Contact& contact = **record;
        if (contact.name) entries.emplace_back(*contact.name, &contact);
        if (contact.pin) entries.emplace_back(pinTexts.emplace_back(std::to_string(*contact.pin)), &contact);
    }
    return Lookup<std::string_view, Contact>(nullptr, std::move(entries), memory);
}

}  // namespace

// Members are built in the order the class declares them: the arena before what allocates from it,
// contacts before the tables that point into it, pinTexts before callNumbersIn fills it.
// Destruction runs the other way, so the arena goes last.
ContactLookups::ContactLookups(SharedRecords<Contact> list)
    : contacts(std::move(list)),
      byId(perType(contacts, idOf<Contact>, &arena)),
      byName(perType(contacts, nameOf, &arena)),
      byPin(perType(contacts, pinOf, &arena)),
      users(usersIn(contacts, &arena)),
      pinTexts(&arena),
      byCallNumber(callNumbersIn(contacts, pinTexts, &arena)) {}

UserLookups::UserLookups(SharedRecords<Contact> list)
    : contacts(std::move(list)), users(usersIn(contacts, &arena)) {}

GroupLookups::GroupLookups(std::vector<ContactGroup> list)
    : groups(std::move(list)), byId(perType(groups, idOf<ContactGroup>, &arena)), search(groups, &arena) {}

ContactList withLookups(SharedRecords<Contact> contacts) {
    contacts.shrink_to_fit();
    const auto* block = new const ContactLookups(std::move(contacts));
    return listIn(block, block->contacts);
}

ContactGroupList withLookups(std::vector<ContactGroup> groups) {
    // Shrinking may move the groups to new storage, so it comes before the block is made and byId
    // takes their addresses.
    groups.shrink_to_fit();
    const auto* block = new const GroupLookups(std::move(groups));
    return listIn(block, block->groups);
}

ContactList withUserLookup(SharedRecords<Contact> contacts) {
    contacts.shrink_to_fit();
    const auto* block = new const UserLookups(std::move(contacts));
    return listIn(block, block->contacts);
}

const ContactLookups* lookupsOf(const ContactList& contacts) { return blockOf<ContactLookups>(contacts); }

const GroupLookups* lookupsOf(const ContactGroupList& groups) { return blockOf<GroupLookups>(groups); }

ContactsById contactsByIdIn(const ContactList& contacts, ContactType type) {
    return carriedOrMade<std::int64_t, Contact, ContactLookups>(
        contacts, type, [type](const ContactLookups& made) -> const auto& { return made.byId[slotOf(type)]; },
        idOf<Contact>);
}

ContactsByName contactsByNameIn(const ContactList& contacts, ContactType type) {
    return carriedOrMade<std::string_view, Contact, ContactLookups>(
        contacts, type, [type](const ContactLookups& made) -> const auto& { return made.byName[slotOf(type)]; },
        nameOf);
}

ContactsById contactsByPinIn(const ContactList& contacts, ContactType type) {
    return carriedOrMade<std::int64_t, Contact, ContactLookups>(
        contacts, type, [type](const ContactLookups& made) -> const auto& { return made.byPin[slotOf(type)]; },
        pinOf);
}

ContactsByName usersByNameIn(const ContactList& contacts) {
    // A list from withUserLookup has its own block type, which carriedOrMade would not find here,
    // so it is tried first.
    if (const UserLookups* block = blockOf<UserLookups>(contacts)) return ContactsByName(contacts, &block->users);
    return carriedOrMade<std::string_view, Contact, ContactLookups>(
        contacts, ContactType::domainUsers, [](const ContactLookups& made) -> const auto& { return made.users; },
        userNameOf);
}

GroupsById groupsByIdIn(const ContactGroupList& groups, ContactType type) {
    return carriedOrMade<std::int64_t, ContactGroup, GroupLookups>(
        groups, type, [type](const GroupLookups& made) -> const auto& { return made.byId[slotOf(type)]; },
        idOf<ContactGroup>);
}

std::shared_ptr<const ContactSearchIndex> searchIndexOf(const ContactGroupList& groups) {
    // This pointer owns the groups' block and points at the index inside it; the index made below
    // keeps its groups alive itself.
    if (const GroupLookups* made = lookupsOf(groups)) return {groups, &made->search};
    return std::make_shared<const ContactSearchIndex>(groups);
}

ContactsByName contactsByNameOf(std::vector<std::pair<std::string, Contact>> byName) {
    return std::make_shared<const Lookup<std::string_view, Contact>>(
        Lookup<std::string_view, Contact>::of(std::move(byName)));
}

}  // namespace corvala
