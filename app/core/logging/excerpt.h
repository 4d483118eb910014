#pragma once

// Outside text shortened for a log line. Pure function, any thread.

#include <cstddef>
#include <string>
#include <string_view>

namespace logging {

// At most `limit` bytes of `text`, cut before a character's first byte,
// followed by "... (N bytes)" when it was cut: what a line needs to
// recognise a body without carrying it whole.
std::string excerpt(std::string_view text, std::size_t limit = 120);

}  // namespace logging
