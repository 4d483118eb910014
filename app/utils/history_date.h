#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace utils {

// A call-history time as the PBX writes it (ISO 8601, usually with the
// PBX's own offset) as the wall-clock time it names, held as a UTC value:
// "2024-05-01T10:00:00+03:00" and "...-05:00" both give 10:00. A text that is
// no such date, and no text at all, gives 1999-01-01 local midnight.
QDateTime historyDateStringToDate(const std::optional<QString>& text);

// The same text as the instant it names, for comparing with the clock:
// "2024-05-01T10:00:00+03:00" is 07:00 UTC. A text without a zone is taken as
// local time; the fallback is the same 1999-01-01 local midnight.
QDateTime historyDateStringToInstant(const std::optional<QString>& text);

}  // namespace utils
