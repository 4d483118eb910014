/*
 * Percent-encodes text for queries, form bodies and paths. All three public functions end in one
 * byte-wise encoder and differ in how they treat a blank and in what they refuse.
 */
#include "nimbo_api/client/uri_encoding.h"

#include <stdexcept>

namespace nimbo {

namespace {

// Spelled out as ASCII ranges because isalnum would depend on the locale.
bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

std::string encode(std::string_view text, bool blankAsPlus) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char raw : text) {
        // A plain char may be signed; a byte such as 0xD0 would then be negative and index outside
        // the hex table.
        const auto c = static_cast<unsigned char>(raw);
        if (unreserved(c)) {
            out += raw;
        } else if (c == ' ' && blankAsPlus) {
            out += '+';
        } else {
            out += '%';
            // High half first: "/" is 0x2F and becomes "%2F".
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

}  // namespace

std::string encodeQueryComponent(std::string_view text) { return encode(text, true); }

std::string encodePathSegment(std::string_view text) {
    if (text.empty() || text == "." || text == "..") {
        throw std::invalid_argument("a path parameter may not be empty, \".\" or \"..\"");
    }
    return encode(text, false);
}

std::string encodeQuery(const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::string out;
    for (const auto& [key, value] : pairs) {
        // Even an empty pair writes "=", so out is empty only before the first pair.
        if (!out.empty()) out += '&';
        out += encodeQueryComponent(key);
        out += '=';
        out += encodeQueryComponent(value);
    }
    return out;
}

}  // namespace nimbo
