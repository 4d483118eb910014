/*
 * Cuts by raw bytes and escapes afterwards, so the result can be longer than the limit.
 */
#include "app/core/logging/excerpt.h"

#include "platform/core/printable_text.h"

namespace logging {

std::string excerpt(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return platform::printableText(text);
    // With "aé" and limit 2, text[2] continues the é, so the cut moves back to 1.
    std::size_t cut = limit;
    // UTF-8 continuation bytes are 10xxxxxx.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return platform::printableText(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace logging
