#pragma once

#include <cstddef>
#include <string>

#include "nimbo_api/json.h"
#include "platform/scheduler.h"

namespace nimbo {

// The claims of a JWT: its payload, base64url-decoded and read as JSON.
// Throws std::invalid_argument when there is no readable JSON object within
// kMaxClaimsBytes and the depth of outside JSON.
Json jwtPayload(const std::string& token);
// Far more than any PBX's claims; a token travels in every request's header.
inline constexpr std::size_t kMaxClaimsBytes = 64 * 1024;

// The instant of the access token's "exp" claim (seconds since 1970, truncated).
// Throws std::invalid_argument when the token has no readable payload or claim.
platform::WallClock::time_point jwtExpiry(const std::string& token);

// "2026-12-14 15:37:45.000" in local time, for the renewal's log lines.
std::string localDateTime(platform::WallClock::time_point instant);

// "0:59:50.000000" (hours, minutes, seconds and microseconds), negative with "-".
std::string durationText(platform::WallClock::duration duration);

}  // namespace nimbo
