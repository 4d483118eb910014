#pragma once

// Work off the GUI thread. onWorker runs small jobs (a search) on Qt's global
// pool. Large values (a directory of tens of thousands of records, its
// lookups and index) are made and freed on the one bulk thread instead, in
// order. Their bulk is kept in arenas of their own (platform/core/
// bulk_arena.h), unmapped when the value is freed, so its pages go back to
// the system whichever malloc arenas the threads use; malloc keeps
// glibc's settings, under which the bulk thread allocates from a malloc
// arena of its own and the GUI thread never waits on its lock. Nothing
// trims malloc's arenas: a trim holds each arena's lock while it hands
// pages back, and the GUI thread waited on it for tens of milliseconds.

#include <QCoroTask>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorofuture.h>
#include <type_traits>
#include <utility>

namespace platform {

// The bulk thread's pool (one thread); none once the process is exiting.
QThreadPool* bulkPool();

namespace detail {

template <typename F>
QCoro::Task<std::invoke_result_t<F&>> runOn(QThreadPool* pool, F work) {
    using T = std::invoke_result_t<F&>;
    struct Outcome {
        std::optional<T> value;
        std::exception_ptr failure;
    };
    auto running = QtConcurrent::run(pool, [work = std::move(work)]() mutable {
        auto outcome = std::make_shared<Outcome>();
        try {
            outcome->value.emplace(work());
        } catch (...) {
            outcome->failure = std::current_exception();
        }
        return outcome;
    });
    const std::shared_ptr<Outcome> outcome = co_await running;
    if (outcome->failure) std::rethrow_exception(outcome->failure);
    co_return std::move(*outcome->value);
}

}  // namespace detail

// Runs work() on a worker thread of Qt's global pool and resumes the awaiting
// coroutine on its own thread with the result, or rethrows there what work
// threw. work must own everything it touches, or share it read-only. The
// result is moved, never copied, on the awaiting thread (a QFuture hands out
// copies, so the outcome travels in a shared_ptr).
template <typename F>
QCoro::Task<std::invoke_result_t<F&>> onWorker(F work) {
    return detail::runOn(QThreadPool::globalInstance(), std::move(work));
}

// As onWorker, on the bulk thread: for work that makes a large value.
template <typename F>
QCoro::Task<std::invoke_result_t<F&>> onBulkWorker(F work) {
    QThreadPool* pool = bulkPool();
    return detail::runOn(pool ? pool : QThreadPool::globalInstance(), std::move(work));
}

// Runs work(0) ... work(count - 1) on the calling thread and on the global
// pool's threads that are free or come free meanwhile, and returns once all
// have run. The caller takes indices too, so a busy pool (or a caller on one
// of its threads) only makes it slower, never waits on itself; whatever the
// pool cannot spare is done by the caller. work must not throw.
void runSideBySide(std::size_t count, const std::function<void(std::size_t)>& work);

// Runs free (which frees a large value) on the bulk thread, or at once while
// the process exits.
void freeOnBulkThread(std::function<void()> free);

// A large value held read-only and shared: made by the caller (on the bulk
// thread), destroyed on the bulk thread whoever drops it last, since freeing
// tens of thousands of records takes milliseconds.
template <typename T>
std::shared_ptr<const T> freedOnBulkThread(T value) {
    return std::shared_ptr<const T>(new const T(std::move(value)),
                                    [](const T* held) { freeOnBulkThread([held] { delete held; }); });
}

}  // namespace platform
