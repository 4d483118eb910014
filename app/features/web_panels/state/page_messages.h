#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvala {

// The scripts the account page is sent.

// "op_break" -> "opBreak": lower case, split at blank . / _ \ -, every word
// after the first capitalised.
std::string presenceCamelCase(std::string_view word);

// The script that tells the account page the operator's presence; no
// presence tells it 'offline'. The word goes in as a single-quoted script
// string with its quotes, backslashes and line breaks escaped, so no word
// can break out of it.
std::string presencePageMessage(std::int64_t userId, std::optional<std::string_view> word);

// The script that tells the account page about missed calls; `message` is an
// object literal the caller formed from serialised values, never outside text.
std::string missedCallPageMessage(std::string_view message);

}  // namespace corvala
