#include "platform/worker.h"

#include <gtest/gtest.h>

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <vector>

namespace platform {
namespace {

TEST(RunSideBySide, RunsEachIndexOnceEvenFromEveryThreadOfABusyPool) {
    // Each of the pool's threads runs one side-by-side job: none can lend
    // a helper to another, so each caller must do its own indices.
    QThreadPool& pool = *QThreadPool::globalInstance();
    const int callers = pool.maxThreadCount();
    constexpr std::size_t kIndices = 200;
    std::vector<std::vector<std::atomic_int>> runs(callers);
    for (auto& counts : runs) counts = std::vector<std::atomic_int>(kIndices);
    std::vector<QFuture<void>> jobs;
    for (int caller = 0; caller < callers; ++caller) {
        jobs.push_back(QtConcurrent::run(&pool, [&counts = runs[caller]] {
            runSideBySide(kIndices, [&counts](std::size_t index) { ++counts[index]; });
        }));
    }
    for (auto& job : jobs) job.waitForFinished();
    for (const auto& counts : runs) {
        for (const auto& count : counts) ASSERT_EQ(count.load(), 1);
    }
}

}  // namespace
}  // namespace platform
