#include "platform/worker.h"

#include <QGlobalStatic>

namespace platform {
namespace {

struct BulkPool : QThreadPool {
    BulkPool() { setMaxThreadCount(1); }
};

Q_GLOBAL_STATIC(BulkPool, bulk)

}  // namespace

QThreadPool* bulkPool() { return bulk(); }

void onBulkThread(std::function<void()> job) {
    if (QThreadPool* pool = bulkPool()) {
        pool->start(std::move(job));
        return;
    }
    job();
}

}  // namespace platform
