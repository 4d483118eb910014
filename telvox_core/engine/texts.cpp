/*
 * Stateless text helpers that turn liblinphone addresses and the app's destinations into
 * std::string values.
 */
#include "telvox_core/engine/texts.h"

#include <linphone/core.h>

namespace telvox_core::engine {

std::string addressText(const LinphoneAddress* address) {
    if (!address) return {};
    char* text = linphone_address_as_string(address);
    // The C string is ours to release, so its text is copied before bctbx_free takes it away.
    std::string result = text;
    bctbx_free(text);
    return result;
}

std::string sipUri(std::string_view destination) {
    if (destination.starts_with("sip:") || destination.starts_with("sips:")) return std::string(destination);
    return "sip:" + std::string(destination);
}

// The result points into the caller's buffer and must not outlive it; a text of blanks alone gives
// an empty view.
std::string_view trimBlanks(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace telvox_core::engine
