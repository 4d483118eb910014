/*
 * Reads the current local day from the scheduler's clock and writes days as text with leading
 * zeros, so 5 January 2025 becomes "05.01.2025".
 */
#include "app/features/history/state/history_view_state.h"

#include <QDateTime>

#include <chrono>

#include "platform/scheduler.h"

namespace corvala {

QDate todayOnTheClock() {
    const auto sinceEpoch = platform::scheduler().now().time_since_epoch();
    return QDateTime::fromMSecsSinceEpoch(std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count(),
                                          Qt::LocalTime)
        .date();
}

std::string historyDayText(QDate day) {
    return day.toString(QStringLiteral("dd.MM.yyyy")).toStdString();
}

}  // namespace corvala
