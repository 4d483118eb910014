/*
 * Pulls the claims and the expiry instant out of a JWT, and writes instants and durations as text.
 * The expiry reader goes through the claims reader, so a malformed token and an unusable "exp" end
 * in the same exception type. The two text functions stand alone and share no state with the token
 * code.
 */
#include "nimbo_api/client/token_times.h"

#include <QByteArray>
#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "platform/core/outside_json.h"

namespace nimbo {

Json jwtPayload(const std::string& token) {
    const std::size_t first = token.find('.');
    const std::size_t second = first == std::string::npos ? std::string::npos : token.find('.', first + 1);
    // Two dots are required, and what follows the second is not looked at: "a.b" is refused, while
    // "a.b.c" yields "b".
    if (second == std::string::npos) throw std::invalid_argument("the access token is not a JWT");
    // For example "e30" decodes to "{}". The abort option turns a foreign character into a failed
    // result; without it Qt would skip the character and decode the rest.
    const auto decoded = QByteArray::fromBase64Encoding(
        QByteArray::fromStdString(token.substr(first + 1, second - first - 1)),
        QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals | QByteArray::AbortOnBase64DecodingErrors);
    auto claims = decoded ? platform::readOutsideJson<Json>((*decoded).toStdString(), kMaxClaimsBytes) : std::nullopt;
    if (!claims || !claims->is_object()) throw std::invalid_argument("the access token has no readable claims");
    // The move is needed because returning *claims would copy the whole JSON tree.
    return std::move(*claims);
}

platform::WallClock::time_point jwtExpiry(const std::string& token) {
    const Json claims = jwtPayload(token);
    const auto exp = claims.find("exp");
    // Infinity and NaN must be refused here: NaN passes through clamp unchanged, and casting it to
    // an integer is undefined.
    if (exp == claims.end() || !exp->is_number() || !std::isfinite(exp->get<double>())) {
        throw std::invalid_argument("the access token has no readable \"exp\" claim");
    }
    // Held to a range the clock can represent (up to the year 2096).
    const double seconds = std::clamp(std::trunc(exp->get<double>()), 0.0, 4e9);
    return platform::WallClock::time_point(std::chrono::seconds(static_cast<std::int64_t>(seconds)));
}

std::string localDateTime(platform::WallClock::time_point instant) {
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(instant.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(millis).toString("yyyy-MM-dd HH:mm:ss.zzz").toStdString();
}

std::string durationText(platform::WallClock::duration duration) {
    auto micros = std::chrono::duration_cast<std::chrono::microseconds>(duration).count();
    const bool negative = micros < 0;
    // The sign is taken off first, since % on a negative count gives negative parts: -90.5 s
    // prints as "-0:01:30.500000". Hours are not wrapped into days.
    if (negative) micros = -micros;
    const long long hours = micros / 3'600'000'000LL;
    const long long minutes = micros / 60'000'000LL % 60;
    const long long seconds = micros / 1'000'000LL % 60;
    char text[64];
    std::snprintf(text, sizeof text, "%s%lld:%02lld:%02lld.%06lld", negative ? "-" : "", hours, minutes, seconds,
                  micros % 1'000'000LL);
    return text;
}

}  // namespace nimbo
