/*
 * Spreads indexed work over Qt's global pool and keeps a separate one-thread pool for large
 * values. In runSideBySide() the caller and its helpers draw indices from one atomic counter, then
 * add up what they ran under a mutex until the total reaches count.
 */
#include "platform/worker.h"

#include <QGlobalStatic>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace platform {
namespace {

struct BulkPool : QThreadPool {
    BulkPool() { setMaxThreadCount(1); }
};

Q_GLOBAL_STATIC(BulkPool, bulk)

// What the threads of one runSideBySide share; a helper that starts after
// the caller returned finds nothing left and leaves work alone.
struct SharedRun {
    std::size_t count = 0;
    // Points to the caller's function; it is used only for an index below count, and the caller
    // waits until those are done.
    const std::function<void(std::size_t)>* work = nullptr;
    std::atomic_size_t next{0};
    std::size_t done = 0;  // under mutex
    std::mutex mutex;
    std::condition_variable allDone;

    void takeIndices() {
        std::size_t ran = 0;
        for (std::size_t index; (index = next++) < count; ++ran) (*work)(index);
        // A late helper ran nothing, so it has nothing to add or announce.
        if (ran == 0) return;
        const std::lock_guard lock(mutex);
        done += ran;
        if (done == count) allDone.notify_all();
    }
};

}  // namespace

void runSideBySide(std::size_t count, const std::function<void(std::size_t)>& work) {
    if (count == 0) return;
    auto shared = std::make_shared<SharedRun>();
    shared->count = count;
    shared->work = &work;
    QThreadPool* pool = QThreadPool::globalInstance();
    // The caller is one of the threads: 8 indices and a pool of 4 give 3 helpers, 2 indices give
    // 1.
    const auto helpers = std::min<std::size_t>(count - 1, static_cast<std::size_t>(std::max(0, pool->maxThreadCount() - 1)));
    for (std::size_t helper = 0; helper < helpers; ++helper) pool->start([shared] { shared->takeIndices(); });
    shared->takeIndices();
    std::unique_lock lock(shared->mutex);
    shared->allDone.wait(lock, [&] { return shared->done == count; });
}

QThreadPool* bulkPool() { return bulk(); }

void freeOnBulkThread(std::function<void()> free) {
    QThreadPool* pool = bulkPool();
    if (!pool) {
        free();
        return;
    }
    pool->start(std::move(free));
}

}  // namespace platform
