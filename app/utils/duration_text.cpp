/*
 * Formats a duration as two-digit minutes and seconds, cutting off fractions of a second.
 */
#include "app/utils/duration_text.h"

#include <algorithm>

namespace utils {

QString printDuration(std::chrono::milliseconds duration) {
    using namespace std::chrono;
    duration = std::max(duration, milliseconds::zero());
    // The remainder drops whole hours: 65 minutes leave 5. 59,999 ms still prints 00:59.
    const auto minutes = duration_cast<std::chrono::minutes>(duration).count() % 60;
    const auto seconds = duration_cast<std::chrono::seconds>(duration).count() % 60;
    return QStringLiteral("%1:%2").arg(minutes, 2, 10, QChar(u'0')).arg(seconds, 2, 10, QChar(u'0'));
}

}  // namespace utils
