#pragma once

// Outside text shortened and made printable for a log line. Pure function,
// any thread.

#include <cstddef>
#include <string>
#include <string_view>

namespace logging {

// At most `limit` bytes of `text`, cut before a character's first byte, with
// every control byte, bidirectional mark and stray byte escaped
// (platform::printableText), followed by "... (N bytes)" when it was cut:
// what a line needs to recognise a body without carrying it whole, nor
// anything a terminal would act on. Every log line that quotes text from a
// peer, the PBX, a page or the bus quotes it through this.
std::string excerpt(std::string_view text, std::size_t limit = 120);

}  // namespace logging
