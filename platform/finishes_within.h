#pragma once

#include <QCoro/QCoroTask>

#include "platform/scheduler.h"

namespace platform {

// Waits for a task at most `limit` on the current scheduler: true when it
// finished, false when the time ran out first (the task then goes on
// unwatched). What the task throws is rethrown.
QCoro::Task<bool> finishesWithin(QCoro::Task<> task, Duration limit);

}  // namespace platform
