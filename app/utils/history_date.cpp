#include "app/utils/history_date.h"

#include <QRegularExpression>

namespace utils {
namespace {

QDateTime fallbackDate() {
    return QDateTime(QDate(1999, 1, 1), QTime(0, 0), Qt::LocalTime);
}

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
    const QRegularExpressionMatch match = iso.match(*text);
    if (!match.hasMatch()) return std::nullopt;

    const QString fraction = match.captured(7);
    const int milliseconds = fraction.isEmpty() ? 0 : fraction.left(3).leftJustified(3, u'0').toInt();
    HistoryTime parsed{QDate(number(match, 1), number(match, 2), number(match, 3)),
                       QTime(number(match, 4), number(match, 5), number(match, 6), milliseconds), std::nullopt};
    const int hours = number(match, 10);
    const int minutes = number(match, 11);
    if (!parsed.date.isValid() || !parsed.time.isValid() || hours > 23 || minutes > 59) return std::nullopt;
    if (match.hasCaptured(8)) {
        const int sign = match.captured(9) == u"-" ? -1 : 1;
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
    if (!parsed->offsetSeconds) return QDateTime(parsed->date, parsed->time, Qt::LocalTime);
    return QDateTime(parsed->date, parsed->time, Qt::OffsetFromUTC, *parsed->offsetSeconds);
}

}  // namespace utils
