#pragma once

#include <string_view>

namespace platform {

// Whether `text` names one host as a resolver takes it: a numeric IPv4 or
// IPv6 address, or a host name (letters, digits and hyphens in labels of 1
// to 63 characters separated by dots, none beginning or ending with a hyphen,
// 253 characters at most, a final dot allowed). "host:port", "[::1]",
// "sip:pbx.example" and "" name none. Any thread.
bool isHostNameOrAddress(std::string_view text);

// Whether `text` is a numeric IPv4 or IPv6 address.
bool isNumericAddress(std::string_view text);

}  // namespace platform
