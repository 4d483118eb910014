#pragma once

// The application of a benchmark that times each event the GUI thread
// handles while asked to, by the wall clock and by the thread's CPU time: the
// longest one by the wall clock is what the user would have felt as a stall,
// and the difference is time the thread spent off its core inside events
// (waiting on a lock, or for a core on a loaded machine).

#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>
#include <algorithm>
#include <string>
#include <utility>

#include "bench/support/process_meters.h"
#include "platform/core/malloc_thresholds.h"

namespace bench {

// The application, timing each event it handles on the GUI thread while asked to.
class TimedApplication : public QApplication {
public:
    // The program's malloc thresholds come first, as in its main.
    TimedApplication(int& argc, char** argv) : QApplication((platform::holdMallocThresholds(), argc), argv) {}

    void startTiming() {
        longestMs_ = 0;
        longest_.clear();
        longestWallMs_ = 0;
        longestWallCpuMs_ = 0;
        longestWallWaits_ = 0;
        longestWallPreemptions_ = 0;
        longestWall_.clear();
        offCpuMs_ = 0;
        waits_ = 0;
        runQueueBeforeMs_ = threadRunQueueMs();
        timing_ = true;
    }
    void stopTiming() {
        timing_ = false;
        runQueueMs_ = threadRunQueueMs() - runQueueBeforeMs_;
    }
    // The longest event by the thread's CPU time.
    double longestMs() const { return longestMs_; }
    const std::string& longest() const { return longest_; }
    // The longest event by the wall clock, waits included, and its CPU time.
    double longestWallMs() const { return longestWallMs_; }
    double longestWallCpuMs() const { return longestWallCpuMs_; }
    // Inside that event: how often the thread gave up its core to wait, and how
    // often the scheduler took it away (for another thread, or a loaded machine).
    long longestWallWaits() const { return longestWallWaits_; }
    long longestWallPreemptions() const { return longestWallPreemptions_; }
    const std::string& longestWall() const { return longestWall_; }
    // Inside the timed events: the wall-clock time the thread was not running,
    // and how often it gave up its core to wait.
    double offCpuMs() const { return offCpuMs_; }
    long waits() const { return waits_; }
    // The time the thread was ready but waited for a core, over the whole
    // timing (outside events too): of offCpuMs, what a loaded machine adds.
    double runQueueMs() const { return runQueueMs_; }

    bool notify(QObject* receiver, QEvent* event) override {
        // Other threads' events (the REST client's network thread) come here too.
        if (!timing_ || depth_ > 0 || QThread::currentThread() != thread()) return QApplication::notify(receiver, event);
        // The receiver may be gone afterwards (a deferred delete).
        const auto type = event->type();
        const QMetaObject* receiverClass = receiver->metaObject();
        ++depth_;
        const auto [waitsBefore, preemptionsBefore] = switches();
        QElapsedTimer wall;
        wall.start();
        const double before = threadCpuMs();
        const bool handled = QApplication::notify(receiver, event);
        const double spent = threadCpuMs() - before;
        const double wallSpent = static_cast<double>(wall.nsecsElapsed()) / 1e6;
        const auto [waitsAfter, preemptionsAfter] = switches();
        waits_ += waitsAfter - waitsBefore;
        --depth_;
        offCpuMs_ += std::max(0.0, wallSpent - spent);
        const auto name = [&] { return std::string(receiverClass->className()) + " event " + std::to_string(type); };
        if (spent > longestMs_) {
            longestMs_ = spent;
            longest_ = name();
        }
        if (wallSpent > longestWallMs_) {
            longestWallMs_ = wallSpent;
            longestWallCpuMs_ = spent;
            longestWallWaits_ = waitsAfter - waitsBefore;
            longestWallPreemptions_ = preemptionsAfter - preemptionsBefore;
            longestWall_ = name();
        }
        return handled;
    }

private:
    // The thread's voluntary and involuntary context switches so far.
    static std::pair<long, long> switches() {
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        return {usage.ru_nvcsw, usage.ru_nivcsw};
    }

    bool timing_ = false;
    int depth_ = 0;
    double longestMs_ = 0;
    std::string longest_;
    double longestWallMs_ = 0;
    double longestWallCpuMs_ = 0;
    long longestWallWaits_ = 0;
    long longestWallPreemptions_ = 0;
    std::string longestWall_;
    double offCpuMs_ = 0;
    long waits_ = 0;
    double runQueueBeforeMs_ = 0;
    double runQueueMs_ = 0;
};

}  // namespace bench
