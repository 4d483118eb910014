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

}  // namespace

QDateTime historyDateStringToDate(const std::optional<QString>& text) {
    if (!text) return fallbackDate();
    // Extended or basic ISO 8601: date, optional time with optional seconds
    // and fraction, optional zone as Z, +HH, +HHMM or +HH:MM.
    static const QRegularExpression iso(QStringLiteral(
        R"(^(\d{4})-?(\d\d)-?(\d\d)(?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
        R"(( ?[zZ]| ?[-+](\d\d)(?::?(\d\d))?)?)?$)"));
    const QRegularExpressionMatch match = iso.match(*text);
    if (!match.hasMatch()) return fallbackDate();

    const QDate date(number(match, 1), number(match, 2), number(match, 3));
    const QString fraction = match.captured(7);
    const int milliseconds = fraction.isEmpty() ? 0 : fraction.left(3).leftJustified(3, u'0').toInt();
    const QTime time(number(match, 4), number(match, 5), number(match, 6), milliseconds);
    const bool offsetValid = number(match, 9) <= 23 && number(match, 10) <= 59;
    if (!date.isValid() || !time.isValid() || !offsetValid) return fallbackDate();
    // The offset only says where the wall clock hangs; the history shows the
    // time as the PBX's clock read it.
    return QDateTime(date, time, Qt::UTC);
}

}  // namespace utils
