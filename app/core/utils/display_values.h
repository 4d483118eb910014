#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>

#include <chrono>
#include <optional>
#include <vector>

#include "app/core/l10n/corvala_localizations.h"
#include "app/core/models/app_enums.h"
#include "telvox/pjproject_binds/enums.h"

// Values as the screens show them: SIP statuses, durations, history dates,
// number icons, images sent as text, form checks and lists of lists.

namespace utils {

// A SIP status as the user reads it; codes without a text of their own read
// as a system error.
QString sipStatusToString(const l10n::CorvalaLocalizations& texts, telvox::PjsipStatusCode code);

// Minutes and seconds as "mm:ss"; hours are not shown, so 1 h 5 min 3 s
// prints 05:03. A negative duration (a start time read from a clock that was
// set back) prints 00:00.
QString printDuration(std::chrono::milliseconds duration);

// A call-history time as the PBX writes it (ISO 8601, usually with the
// PBX's own offset) as the wall-clock time it names, held as a UTC value:
// "2024-05-01T10:00:00+03:00" and "...-05:00" both give 10:00. A text that is
// no such date, and no text at all, gives 1999-01-01 local midnight.
QDateTime historyDateStringToDate(const std::optional<QString>& text);

// The same text as the instant it names, for comparing with the clock:
// "2024-05-01T10:00:00+03:00" is 07:00 UTC. A text without a zone is taken as
// local time; the fallback is the same 1999-01-01 local midnight.
QDateTime historyDateStringToInstant(const std::optional<QString>& text);

// A date as lists show it, "dd MMM yyyy HH:mm" in the current locale.
QString formatDate(const QDateTime& time);

// The 16-pixel icon (an asset path) of a number kind in a contact's list of
// numbers; only short internal numbers have one.
std::optional<QString> callNumberTypeToImage(corvala::CallNumberType type);

// An image sent as base64, bare or as a data URL (the part after the last
// ","). No text, or bytes that are no image, give none; text that is not
// base64 throws std::invalid_argument.
std::optional<QImage> imageFromBase64(const std::optional<QString>& text);

// A form check: none when the text is there and not empty, otherwise the
// "cannot be empty" message for the field, in sentence case.
std::optional<QString> validateIfEmpty(const l10n::CorvalaLocalizations& texts, const std::optional<QString>& text,
                                       const QString& fieldName);

// The elements of every inner list, in order.
template <typename T>
std::vector<T> flatten(const std::vector<std::vector<T>>& lists) {
    std::vector<T> out;
    for (const auto& list : lists) out.insert(out.end(), list.begin(), list.end());
    return out;
}

}  // namespace utils
