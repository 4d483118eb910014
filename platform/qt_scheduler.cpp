#include "platform/qt_scheduler.h"

#include <QPointer>
#include <QTimer>

namespace platform {

WallClock::time_point QtScheduler::now() const { return WallClock::now(); }

void QtScheduler::arm(const std::shared_ptr<detail::TimerState>& timer) {
    auto* qtimer = new QTimer();
    qtimer->setTimerType(Qt::PreciseTimer);
    qtimer->setSingleShot(!timer->repeating);
    qtimer->setInterval(timer->interval);
    // The QTimer keeps the state alive until it is stopped; a handle only cancels.
    QObject::connect(qtimer, &QTimer::timeout, qtimer, [qtimer, timer] {
        timer->fire();
        if (!timer->active()) qtimer->deleteLater();
    });
    QPointer<QTimer> guard(qtimer);
    timer->disarm = [guard] {
        if (guard) {
            guard->stop();
            guard->deleteLater();
        }
    };
    qtimer->start();
}

}  // namespace platform
