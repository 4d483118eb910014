/*
 * Splits a query or form body at its separators and undoes the escapes in each name and value.
 */
#include "url_encoding.h"

namespace peers::fake_pbx {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // "%41" gives 4 * 16 + 1 = 65, the letter A. A percent sign without two hex digits after
        // it, as in "100%", is kept as it stands.
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

Pairs parseUrlEncoded(std::string_view text) {
    Pairs pairs;
    while (!text.empty()) {
        const size_t amp = text.find('&');
        const std::string_view item = text.substr(0, amp);
        // Empty items are dropped: "a=1&&b" gives a with 1 and b with an empty value.
        if (!item.empty()) {
            // Split before decoding, so that an escaped & or = stays part of its value.
            const size_t eq = item.find('=');
            pairs.emplace_back(decode(item.substr(0, eq)),
                               eq == std::string_view::npos ? std::string() : decode(item.substr(eq + 1)));
        }
        if (amp == std::string_view::npos) break;
        text.remove_prefix(amp + 1);
    }
    return pairs;
}

std::optional<std::string> findValue(const Pairs& pairs, std::string_view key) {
    for (const auto& [name, value] : pairs) {
        if (name == key) return value;
    }
    return std::nullopt;
}

}  // namespace peers::fake_pbx
