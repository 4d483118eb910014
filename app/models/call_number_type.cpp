/*
 * Supplies the rows that pair each number kind with its name.
 */
#include "app/models/call_number_type.h"

#include <array>

namespace {

using enum corvala::CallNumberType;

// The size is kept by hand: a seventh row fails to compile until the 6 is raised.
constexpr std::array<platform::EnumEntry<corvala::CallNumberType, std::string_view>, 6> kEntries{{
    {ip, "ip", "ip"},
    {home, "home", "home"},
    {office, "office", "office"},
    {mobile, "mobile", "mobile"},
    {pin, "pin", "pin"},
    {sip, "sip", "sip"},
}};

}  // namespace

std::span<const platform::EnumEntry<corvala::CallNumberType, std::string_view>>
platform::EnumTable<corvala::CallNumberType>::entries() {
    return kEntries;
}
