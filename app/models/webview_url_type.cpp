/*
 * Lists the three web panel kinds with their two texts, equal within a row, and hands the list out
 * as a view of constant data that copies nothing.
 */
#include "app/models/webview_url_type.h"

#include <array>

namespace {

using enum corvala::WebviewUrlType;

constexpr std::array<platform::EnumEntry<corvala::WebviewUrlType, std::string_view>, 3> kEntries{{
    {operatorCard, "operatorCard", "operatorCard"},
    {account, "account", "account"},
    {invite, "invite", "invite"},
}};

}  // namespace

std::span<const platform::EnumEntry<corvala::WebviewUrlType, std::string_view>>
platform::EnumTable<corvala::WebviewUrlType>::entries() {
    return kEntries;
}
