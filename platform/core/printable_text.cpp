#include "platform/core/printable_text.h"

#include <cstdio>
#include <optional>

namespace platform {
namespace {

struct CodePoint {
    char32_t value;
    std::size_t length;
};

// The well-formed UTF-8 sequence at `at` (no overlong forms, no surrogates,
// nothing past U+10FFFF); none for a byte that does not begin one.
std::optional<CodePoint> decodeAt(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    std::size_t length;
    char32_t value;
    char32_t smallest;
    if (lead < 0x80) return CodePoint{lead, 1};
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, smallest = 0x10000;
    } else {
        return std::nullopt;
    }
    if (at + length > text.size()) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
        value = (value << 6) | (byte(i) & 0x3F);
    }
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
    return CodePoint{value, length};
}

// C1 controls, the marks that reorder text on screen (a file name that reads
// backwards), the separators some viewers break lines at, and what shows as
// nothing (zero-width spaces and joiners, invisible operators, the byte-order
// mark), which would hide where a quoted text ends.
bool isInvisibleFormat(char32_t c) {
    return (c >= 0x80 && c <= 0x9F) || c == 0x061C || (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
           (c >= 0x2060 && c <= 0x2069) || c == 0xFEFF;
}

void appendEscape(std::string& out, const char* format, unsigned value) {
    char escape[12];
    std::snprintf(escape, sizeof escape, format, value);
    out += escape;
}

// An ASCII control (C0 or DEL) as its escape.
void appendControl(std::string& out, char c) {
    switch (c) {
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        default:
            appendEscape(out, "\\x%02x", static_cast<unsigned char>(c));
    }
}

}  // namespace

std::string printableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto point = decodeAt(text, at);
        if (!point) {
            appendEscape(out, "\\x%02x", static_cast<unsigned char>(text[at]));
            ++at;
        } else if (point->value < 0x20 || point->value == 0x7F) {
            appendControl(out, text[at]);
            ++at;
        } else if (isInvisibleFormat(point->value)) {
            appendEscape(out, "\\u%04x", static_cast<unsigned>(point->value));
            at += point->length;
        } else {
            out.append(text.substr(at, point->length));
            at += point->length;
        }
    }
    return out;
}

}  // namespace platform
