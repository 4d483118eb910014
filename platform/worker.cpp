#include "platform/worker.h"

#include <malloc.h>

#include <QGlobalStatic>
#include <atomic>

namespace platform {
namespace {

struct BulkPool : QThreadPool {
    BulkPool() { setMaxThreadCount(1); }
};

Q_GLOBAL_STATIC(BulkPool, bulk)

// Set while a trim waits in the bulk queue: the frees queued before it run
// first (one thread, in order), so one trim serves them all.
std::atomic_bool trimQueued{false};

void trimAfterQueuedFrees(QThreadPool& pool) {
    if (trimQueued.exchange(true)) return;
    pool.start([] {
        trimQueued = false;
        malloc_trim(0);
    });
}

}  // namespace

QThreadPool* bulkPool() { return bulk(); }

void freeOnBulkThread(std::function<void()> free) {
    QThreadPool* pool = bulkPool();
    if (!pool) {
        free();
        return;
    }
    pool->start([pool, free = std::move(free)] {
        free();
        trimAfterQueuedFrees(*pool);
    });
}

}  // namespace platform
