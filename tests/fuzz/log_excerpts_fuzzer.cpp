// libFuzzer target over what every log line does to outside text: the
// excerpt and the printable form. Whatever the input, neither holds a byte a
// terminal acts on (a C0 control, DEL, a C1 control, a bidirectional mark)
// nor a stray byte, and an excerpt stays within its bound.
#include <cstdlib>
#include <string>

#include "app/core/logging/excerpt.h"
#include "platform/core/printable_text.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

// Well-formed UTF-8 with no control or formatting character; else abort.
void requirePrintable(const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        if (lead < 0x20 || lead == 0x7F) std::abort();
        if (lead < 0x80) {
            ++at;
            continue;
        }
        if (lead < 0xC2 || lead > 0xF4) std::abort();
        const std::size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (at + length > text.size()) std::abort();
        char32_t point = lead & (0x7F >> length);
        for (std::size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[at + i]);
            if ((next & 0xC0) != 0x80) std::abort();
            point = (point << 6) | (next & 0x3F);
        }
        if (point <= 0x9F || point == 0x061C || point == 0x200E || point == 0x200F ||
            (point >= 0x2028 && point <= 0x202E) || (point >= 0x2066 && point <= 0x2069)) {
            std::abort();
        }
        at += length;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = fuzz::text(data, size);
    requirePrintable(platform::printableText(text));
    const std::string excerpt = logging::excerpt(text, 40);
    requirePrintable(excerpt);
    // Each byte of the first 40 may become a four-character escape; then the size.
    if (excerpt.size() > 4 * 40 + 32) std::abort();
    return 0;
}
