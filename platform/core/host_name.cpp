/*
 * Judges a text by its form alone, without a lookup: inet_pton tries the numeric addresses first,
 * then each label between dots is checked.
 */
#include "platform/core/host_name.h"

#include <arpa/inet.h>

#include <string>

namespace platform {

namespace {

constexpr std::size_t kLongestName = 253;
constexpr std::size_t kLongestLabel = 63;

bool isLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isLabel(std::string_view label) {
    if (label.empty() || label.size() > kLongestLabel || label.front() == '-' || label.back() == '-') return false;
    for (char c : label) {
        if (!isLetterOrDigit(c) && c != '-') return false;
    }
    return true;
}

}  // namespace

bool isNumericAddress(std::string_view text) {
    // inet_pton needs a terminated string, which a string_view does not promise.
    const std::string address(text);
    unsigned char bytes[sizeof(in6_addr)];
    return inet_pton(AF_INET, address.c_str(), bytes) == 1 || inet_pton(AF_INET6, address.c_str(), bytes) == 1;
}

bool isHostNameOrAddress(std::string_view text) {
    if (isNumericAddress(text)) return true;
    // Only one final dot is dropped, before the length is measured; "a.." leaves "a.", whose empty
    // last label is refused.
    if (text.ends_with('.')) text.remove_suffix(1);
    if (text.empty() || text.size() > kLongestName) return false;
    for (std::size_t at = 0;;) {
        const std::size_t dot = text.find('.', at);
        if (!isLabel(text.substr(at, dot == std::string_view::npos ? std::string_view::npos : dot - at))) return false;
        if (dot == std::string_view::npos) return true;
        // May equal the size, where substr() still gives an empty label.
        at = dot + 1;
    }
}

}  // namespace platform
