#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

namespace platform {

// While it lives, SIGTERM, SIGINT and SIGHUP no longer end the process on
// the spot, which would skip every clean-up (the SIP core's private folder,
// the un-REGISTER): the first one calls `onFirst` on the main thread's event
// loop, which is to end the program the way its own exit does; a further one
// ends the event loop at once. The signal handler only writes to a pipe.
// One at a time; main thread only, after the application object exists.
class TerminationSignals {
public:
    explicit TerminationSignals(std::function<void()> onFirst);
    ~TerminationSignals();  // the signals end the process again
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    void received();

    std::function<void()> onFirst_;
    int pipe_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
    bool seen_ = false;
};

}  // namespace platform
