/*
 * Turns a record's id into the text to request it by, and a time into the text the player shows.
 */
#include "app/features/history/screens/record_values.h"

#include <charconv>
#include <cstdint>

namespace corvala {
namespace {

// The number must fill the whole text: "12abc", " 12" and an empty text all give none.
template <typename Number>
std::optional<Number> wholly(const std::string& text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::string> recordRequestId(const std::string& recordId) {
    // An integer is written anew, so "007" becomes "7". One too large for 64 bits falls through to
    // the decimal branch and is returned as written.
    if (const auto integer = wholly<std::int64_t>(recordId)) {
        if (*integer == -1) return std::nullopt;
        return std::to_string(*integer);
    }
    if (const auto decimal = wholly<double>(recordId)) {
        if (*decimal == -1) return std::nullopt;
        return recordId;
    }
    return std::nullopt;
}

QString playerTimeText(std::chrono::milliseconds time) {
    // Fractions of a second are cut off: 59999 ms shows as "00:59".
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(time).count();
    const auto hours = seconds / 3600;
    const QString minutesAndSeconds = QStringLiteral("%1:%2")
                                          .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
                                          .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return hours == 0 ? minutesAndSeconds : QString::number(hours) + QLatin1Char(':') + minutesAndSeconds;
}

}  // namespace corvala
