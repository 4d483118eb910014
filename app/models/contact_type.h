#pragma once

#include <span>
#include <string_view>

#include "platform/enum_table.h"

namespace corvala {

// The list a contact or group comes from.
enum class ContactType { domain, personal, domainUsers, unknown, group, fav, online };

}  // namespace corvala

// The JSON form of a value is its own name.
template <>
struct platform::EnumTable<corvala::ContactType> {
    using Wire = std::string_view;
    static constexpr std::string_view typeName = "ContactType";
    static std::span<const EnumEntry<corvala::ContactType, Wire>> entries();
};
