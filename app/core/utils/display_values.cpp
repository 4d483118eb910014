/*
 * Converts raw values into what the screens show, and checks form input. History times go through
 * one parser, whose result is then read either as the PBX's wall clock or as a real instant; both
 * fall back to the same date when the text cannot be parsed. User-visible messages come from the
 * localization object passed in, so the functions keep no language of their own. Bad input mostly
 * yields a fallback or no value, but image text that is not base64 throws.
 */
#include "app/core/utils/display_values.h"

#include <QByteArray>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <stdexcept>

#include "app/core/l10n/corvala_localizations.h"

namespace utils {

QString sipStatusToString(const l10n::CorvalaLocalizations& texts, telvox::PjsipStatusCode code) {
    using enum telvox::PjsipStatusCode;
    switch (code) {
        case pjsipScUnauthorized:
            return texts.pjsipScUnauthorized();
        case pjsipScForbidden:
            return texts.pjsipScForbidden();
        case pjsipScNotFound:
            return texts.pjsipScNotFound();
        case pjsipScRequestTimeout:
            return texts.pjsipScRequestTimeout();
        case pjsipScTemporarilyUnavailable:
            return texts.pjsipScTemporarilyUnavailable();
        case pjsipScRequestTerminated:
            return texts.pjsipScRequestTerminated();
        case pjsipScInternalServerError:
            return texts.pjsipScInternalServerError();
        case pjsipScNotImplemented:
            return texts.pjsipScNotImplemented();
        case pjsipScServerTimeout:
            return texts.pjsipScServerTimeout();
        case pjsipScBusyEverywhere:
            return texts.pjsipScBusyEverywhere();
        case pjsipScDecline:
            return texts.pjsipScDecline();
        case pjsipScBusyHere:
            return texts.pjsipScBusyHere();
        case pjsipScTrying:
            return texts.pjsipScTrying();
        case pjsipScOk:
            return texts.pjsipScOk();
        default:
            return texts.pjsipScUnknown();
    }
}

QString printDuration(std::chrono::milliseconds duration) {
    using namespace std::chrono;
    // Clamped before the remainders are taken, as a negative duration would leave negative
    // remainders and put a minus sign in the text.
    duration = std::max(duration, milliseconds::zero());
    // Both casts drop fractions: 125900 ms gives 2 minutes and 125 % 60 = 5 seconds, so "02:05".
    const auto minutes = duration_cast<std::chrono::minutes>(duration).count() % 60;
    const auto seconds = duration_cast<std::chrono::seconds>(duration).count() % 60;
    return QStringLiteral("%1:%2").arg(minutes, 2, 10, QChar(u'0')).arg(seconds, 2, 10, QChar(u'0'));
}

namespace {

QDateTime fallbackDate() {
    return QDateTime(QDate(1999, 1, 1), QTime(0, 0), Qt::LocalTime);
}

// A group that took no part in the match is captured as an empty text, which converts to 0. A date
// without a time therefore becomes midnight, and a zone without minutes gets 0 minutes.
int number(const QRegularExpressionMatch& match, int group) {
    return match.captured(group).toInt();
}

struct HistoryTime {
    QDate date;
    QTime time;
    std::optional<int> offsetSeconds;  // none: the text names no zone
};

std::optional<HistoryTime> parse(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    // Extended or basic ISO 8601: date, optional time with optional seconds
    // and fraction, optional zone as Z, +HH, +HHMM or +HH:MM.
    static const QRegularExpression iso(QStringLiteral(
        R"(^(\d{4})-?(\d\d)-?(\d\d)(?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
        R"(( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
    // Groups: 1 to 3 date, 4 to 6 time, 7 fraction, 8 the whole zone, 9 its sign, 10 and 11 its
    // hours and minutes. A zone is accepted only after a time.
    const QRegularExpressionMatch match = iso.match(*text);
    if (!match.hasMatch()) return std::nullopt;

    const QString fraction = match.captured(7);
    // The fraction is padded or cut to three digits: "5" gives 500 ms, "123456" gives 123 ms.
    const int milliseconds = fraction.isEmpty() ? 0 : fraction.left(3).leftJustified(3, u'0').toInt();
    HistoryTime parsed{QDate(number(match, 1), number(match, 2), number(match, 3)),
                       QTime(number(match, 4), number(match, 5), number(match, 6), milliseconds), std::nullopt};
    const int hours = number(match, 10);
    const int minutes = number(match, 11);
    // The pattern checks only digit counts, so 2024-02-30 or 25:00 matches and is rejected here.
    if (!parsed.date.isValid() || !parsed.time.isValid() || hours > 23 || minutes > 59) return std::nullopt;
    // "Z" fills group 8 but not the sign or digits, giving offset 0, which differs from no zone at
    // all.
    if (match.hasCaptured(8)) {
        const int sign = match.captured(9) == u"-" ? -1 : 1;
        // The sign covers the minutes too: "-05:30" gives -(18000 + 1800) = -19800.
        parsed.offsetSeconds = sign * (hours * 3600 + minutes * 60);
    }
    return parsed;
}

}  // namespace

QDateTime historyDateStringToDate(const std::optional<QString>& text) {
    const std::optional<HistoryTime> parsed = parse(text);
    if (!parsed) return fallbackDate();
    // The offset only says where the wall clock hangs; the history shows the
    // time as the PBX's clock read it.
    return QDateTime(parsed->date, parsed->time, Qt::UTC);
}

QDateTime historyDateStringToInstant(const std::optional<QString>& text) {
    const std::optional<HistoryTime> parsed = parse(text);
    if (!parsed) return fallbackDate();
    // Without a zone the wall clock is read in this computer's time zone.
    if (!parsed->offsetSeconds) return QDateTime(parsed->date, parsed->time, Qt::LocalTime);
    return QDateTime(parsed->date, parsed->time, Qt::OffsetFromUTC, *parsed->offsetSeconds);
}

std::optional<QString> callNumberTypeToImage(corvala::CallNumberType type) {
    if (type == corvala::CallNumberType::pin) return QStringLiteral("assets/ovt/x16x16/number_pin.svg");
    return std::nullopt;
}

std::optional<QImage> imageFromBase64(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    // Without a comma lastIndexOf gives -1, so the payload starts at 0 and is the whole text.
    const QString payload = text->mid(text->lastIndexOf(u',') + 1);
    // Characters outside Latin-1 become "?", which fails the decoding as well.
    const auto decoded =
        QByteArray::fromBase64Encoding(payload.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        throw std::invalid_argument("image data is not base64");
    }
    QImage image;
    // The image format is detected from the bytes; a type named in a data URL is ignored.
    if (!image.loadFromData(*decoded)) return std::nullopt;
    return image;
}

std::optional<QString> validateIfEmpty(const l10n::CorvalaLocalizations& texts, const std::optional<QString>& text,
                                       const QString& fieldName) {
    // A text of blanks alone counts as filled in.
    if (text && !text->isEmpty()) return std::nullopt;
    // Lower-cases the whole message, including the inserted field name, before the first letter is
    // raised again.
    QString message = texts.emptyError(fieldName).toLower();
    if (!message.isEmpty()) message[0] = message[0].toUpper();
    return message;
}

// Prints the time in the zone it carries, without conversion, so a wall clock held as UTC shows
// unchanged.
QString formatDate(const QDateTime& time) { return QLocale().toString(time, QStringLiteral("dd MMM yyyy HH:mm")); }

}  // namespace utils
