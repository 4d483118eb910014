/*
 * Bounds a JSON text by its byte count, then by its bracket nesting, in one pass that keeps a
 * count instead of recursing.
 */
#include "platform/core/outside_json.h"

namespace platform {

std::string sizeRefusal(std::size_t size, std::size_t maxBytes) {
    return "larger than " + std::to_string(maxBytes) + " bytes (" + std::to_string(size) + ")";
}

std::optional<std::string> outsideJsonRefusal(std::string_view text, std::size_t maxBytes) {
    if (text.size() > maxBytes) return sizeRefusal(text.size(), maxBytes);
    // Brackets inside strings do not nest; the parser finds every other fault.
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Steps over the escaped character, so that an escaped quote does not end the
                // string and expose the brackets after it.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The 64th open level passes; the 65th is refused at its bracket's byte.
            if (++depth > kOutsideJsonDepth) {
                return "nested deeper than " + std::to_string(kOutsideJsonDepth) + " levels (at byte " +
                       std::to_string(i) + ")";
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A stray closing bracket leaves the count at zero, below which the unsigned value
            // would wrap.
            --depth;
        }
    }
    return std::nullopt;
}

}  // namespace platform
