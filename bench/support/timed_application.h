#pragma once

// The application of a benchmark that times each event the GUI thread
// handles, by the thread's CPU time, while asked to: the longest one is what
// the user would have felt as a stall.

#include <QApplication>
#include <QEvent>
#include <QThread>
#include <string>

#include "bench/support/process_meters.h"
#include "platform/worker.h"

namespace bench {

// The application, timing each event it handles on the GUI thread by the
// thread's CPU time while asked to.
class TimedApplication : public QApplication {
public:
    // The program's own allocator settings come first, as in its main.
    TimedApplication(int& argc, char** argv) : QApplication((platform::configureMalloc(), argc), argv) {}

    void startTiming() {
        longestMs_ = 0;
        longest_.clear();
        timing_ = true;
    }
    void stopTiming() { timing_ = false; }
    double longestMs() const { return longestMs_; }
    const std::string& longest() const { return longest_; }

    bool notify(QObject* receiver, QEvent* event) override {
        // Other threads' events (the REST client's network thread) come here too.
        if (!timing_ || depth_ > 0 || QThread::currentThread() != thread()) return QApplication::notify(receiver, event);
        // The receiver may be gone afterwards (a deferred delete).
        const auto type = event->type();
        const QMetaObject* receiverClass = receiver->metaObject();
        ++depth_;
        const double before = threadCpuMs();
        const bool handled = QApplication::notify(receiver, event);
        const double spent = threadCpuMs() - before;
        --depth_;
        if (spent > longestMs_) {
            longestMs_ = spent;
            longest_ = std::string(receiverClass->className()) + " event " + std::to_string(type);
        }
        return handled;
    }

private:
    bool timing_ = false;
    int depth_ = 0;
    double longestMs_ = 0;
    std::string longest_;
};

}  // namespace bench
