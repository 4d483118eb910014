#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace peers::fake_pbx {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Decodes "a=1&b=x%20y" (a query or an application/x-www-form-urlencoded body)
// into its pairs in their order; "+" stands for a blank.
Pairs parseUrlEncoded(std::string_view text);

// The value of the first pair named `key` (case-sensitive), if any.
std::optional<std::string> findValue(const Pairs& pairs, std::string_view key);

}  // namespace peers::fake_pbx
