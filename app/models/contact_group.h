#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/models/contact.h"

namespace corvala {

// A named list of contacts as the directory shows it: an address-book group,
// a user group with its PIN, the favourites, the online contacts.
struct ContactGroup {
    std::int64_t id = -1;  // -1 for groups the app makes up
    std::string displayName{};
    std::int64_t childNum = 0;  // number of members as the directory reports it
    ContactType contactType = ContactType::unknown;
    std::vector<Contact> contacts{};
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
struct std::hash<corvala::ContactGroup> {
    std::size_t operator()(const corvala::ContactGroup& group) const noexcept;
};
