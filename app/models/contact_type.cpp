/*
 * Supplies the rows that pair each contact source with its name.
 */
#include "app/models/contact_type.h"

#include <array>

namespace {

using enum corvala::ContactType;

// A size above the number of rows would add value-initialised rows, whose type reads as domain,
// the enumerator with value 0.
constexpr std::array<platform::EnumEntry<corvala::ContactType, std::string_view>, 7> kEntries{{
    {domain, "domain", "domain"},
    {personal, "personal", "personal"},
    {domainUsers, "domainUsers", "domainUsers"},
    {unknown, "unknown", "unknown"},
    {group, "group", "group"},
    {fav, "fav", "fav"},
    {online, "online", "online"},
}};

}  // namespace

std::span<const platform::EnumEntry<corvala::ContactType, std::string_view>>
platform::EnumTable<corvala::ContactType>::entries() {
    return kEntries;
}
