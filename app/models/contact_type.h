#pragma once

#include <string_view>

#include "platform/enum_table.h"

namespace corvala {

// The list a contact or group comes from.
enum class ContactType { domain, personal, domainUsers, unknown, group, fav, online };

// The JSON form of a value is its own name.
inline constexpr auto contactTypeTable = [] {
    using enum ContactType;
    return platform::makeEnumTable<ContactType, std::string_view>("ContactType", {
        {domain, "domain", "domain"},
        {personal, "personal", "personal"},
        {domainUsers, "domainUsers", "domainUsers"},
        {unknown, "unknown", "unknown"},
        {group, "group", "group"},
        {fav, "fav", "fav"},
        {online, "online", "online"},
    });
}();

constexpr const auto& enumTableOf(ContactType) { return contactTypeTable; }

}  // namespace corvala
