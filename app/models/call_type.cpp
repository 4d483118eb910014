/*
 * Supplies the rows that pair each call direction or history filter with its name.
 */
#include "app/models/call_type.h"

#include <array>

namespace {

using enum corvala::CallType;

constexpr std::array<platform::EnumEntry<corvala::CallType, std::string_view>, 4> kEntries{{
    {all, "all", "all"},
    {inc, "inc", "inc"},
    {out, "out", "out"},
    {missing, "missing", "missing"},
}};

}  // namespace

// The span stays valid for the whole run because kEntries is static.
std::span<const platform::EnumEntry<corvala::CallType, std::string_view>>
platform::EnumTable<corvala::CallType>::entries() {
    return kEntries;
}
