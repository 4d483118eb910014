/*
 * Lists both transfer types with their two texts, equal for either value, and hands the list out
 * as a view of constant data that copies nothing.
 */
#include "app/models/transfer_type.h"

#include <array>

namespace {

using enum corvala::TransferType;

constexpr std::array<platform::EnumEntry<corvala::TransferType, std::string_view>, 2> kEntries{{
    {blind, "blind", "blind"},
    {attended, "attended", "attended"},
}};

}  // namespace

std::span<const platform::EnumEntry<corvala::TransferType, std::string_view>>
platform::EnumTable<corvala::TransferType>::entries() {
    return kEntries;
}
