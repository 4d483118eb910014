#pragma once

#include <QCoreApplication>
#include <QThreadPool>

#include "platform/worker.h"

namespace bench {

// Returns once the workers have finished what the last change handed them
// (freeing what it dropped included) and the GUI thread has taken their results.
inline void settleWorkers() {
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents();
        if (QThreadPool* bulk = platform::bulkPool()) bulk->waitForDone();
        QThreadPool::globalInstance()->waitForDone();
    }
}

}  // namespace bench
