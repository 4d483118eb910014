/*
 * Parses a SIP status line by fixed positions, rejecting the text at the first mismatch and
 * copying only the reason.
 */
#include "telvox_core/engine/status_line.h"

#include "platform/core/ascii_text.h"

namespace telvox_core::engine {

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<StatusLine> statusLineOf(std::string_view text) {
    constexpr std::string_view version = "SIP/2.0 ";
    const std::string_view line = text.substr(0, text.find_first_of("\r\n"));
    // The length is checked before the digits are indexed: "SIP/2.0 18" has 10 characters, one
    // short of 8 + 3.
    if (!line.starts_with(version) || line.size() < version.size() + 3) return std::nullopt;
    const std::string_view code = line.substr(version.size(), 3);
    if (!digit(code[0]) || !digit(code[1]) || !digit(code[2]) || code[0] < '1' || code[0] > '6') return std::nullopt;
    std::string_view rest = line.substr(version.size() + 3);
    // Refuses a longer number: "SIP/2.0 1800" leaves "0" here.
    if (!rest.empty() && rest.front() != ' ' && rest.front() != '\t') return std::nullopt;
    if (!rest.empty()) rest.remove_prefix(1);
    // For "180" this gives 100 + 80 + 0.
    return StatusLine{(code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0'),
                      std::string(platform::utf8Prefix(rest, kMaxReasonBytes))};
}

}  // namespace telvox_core::engine
