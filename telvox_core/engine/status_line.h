#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace telvox_core::engine {

// A SIP status line as a transfer's NOTIFY carries it in its sipfrag body
// ("SIP/2.0 180 Ringing"). Pure functions, any thread.
struct StatusLine {
    int code = 0;        // 100 to 699
    std::string reason;  // at most kMaxReasonBytes, cut before a character

    friend bool operator==(const StatusLine&, const StatusLine&) = default;
};

inline constexpr std::size_t kMaxReasonBytes = 128;

// The status line `text` starts with, up to its first line end: "SIP/2.0 ",
// a code of three digits from 100 to 699, then the end or a blank and the
// reason; none when it is not one.
std::optional<StatusLine> statusLineOf(std::string_view text);

}  // namespace telvox_core::engine
