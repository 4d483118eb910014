#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/core/models/app_enums.h"
#include "app/core/models/shared_records.h"
#include "nimbo_api/directory_records.h"

// The directory's records: contacts and the groups they are listed in.

namespace corvala {

// One entry that can be called, chatted with or shown: an address-book entry,
// a user of the domain, or a party found in no list. Two contacts are the same
// contact when they come from the same list with the same id, whatever else
// they hold.
struct Contact {
    std::int64_t id = -1;  // -1 for a party found in no list
    ContactType contactType = ContactType::unknown;
    std::string displayName{};
    std::optional<std::string> name{};  // login name, domain users only
    std::optional<std::int64_t> pin{};
    std::optional<std::string> email{};  // address-book entries only
    std::string domainName{};
    bool isOperator = false;
    std::optional<std::string> position{};
    std::vector<nimbo::AddressNumber> numbers{};

    // "???" stands for what is not given.
    static Contact unknown(std::optional<std::string> displayName = std::nullopt,
                           std::optional<std::string> domainName = std::nullopt);

    // From the PBX's records. Throws std::invalid_argument when the PIN is not
    // a decimal integer (an empty PIN included) or an address-book entry has no id.
    static Contact create(ContactType contactType, const nimbo::AddressBook& entry, std::string domainName);
    static Contact create(ContactType contactType, const nimbo::ContactUser& user, std::string domainName);

    static Contact fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
    std::string toString() const;

    friend bool operator==(const Contact& a, const Contact& b) {
        return a.id == b.id && a.contactType == b.contactType;
    }
};

// A named list of contacts as the directory shows it: an address-book group,
// a user group with its PIN, the favourites, the online contacts.
struct ContactGroup {
    std::int64_t id = -1;  // -1 for groups the app makes up
    std::string displayName{};
    std::int64_t childNum = 0;  // number of members as the directory reports it
    ContactType contactType = ContactType::unknown;
    SharedRecords<Contact> contacts{};  // shared with the other lists of the directory
    std::string domainName{};
    std::optional<std::int64_t> groupPin{};  // the PIN the group can be called by

    // The group of a queue call whose group is not in the directory.
    static ContactGroup unknown(std::string displayName, std::string domainName);

    static ContactGroup fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
    std::string toString() const;
    friend bool operator==(const ContactGroup&, const ContactGroup&) = default;
};

}  // namespace corvala

template <>
struct std::hash<corvala::Contact> {
    std::size_t operator()(const corvala::Contact& contact) const noexcept;
};

template <>
struct std::hash<corvala::ContactGroup> {
    std::size_t operator()(const corvala::ContactGroup& group) const noexcept;
};
