/*
 * Turns asynchronous termination signals into ordinary calls on the Qt event loop. The handler
 * writes a byte to a pipe, the notifier on the reading end wakes the loop, and received() drains
 * the pipe and chooses between onFirst_ and leaving the loop. Pipe and notifier are set up before
 * the handlers go in, and the destructor takes them down in reverse.
 */
#include "platform/termination_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <utility>

#include "platform/core/guarded.h"

namespace platform {
namespace {

constexpr std::array handledSignals = {SIGTERM, SIGINT, SIGHUP};

// The pipe's writing end, for the signal handler.
volatile std::sig_atomic_t writeEnd = -1;

void onSignal(int) {
    // write may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(writeEnd, &byte, 1);
    errno = saved;
}

void setHandler(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : handledSignals) ::sigaction(signal, &action, nullptr);
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> onFirst) : onFirst_(std::move(onFirst)) {
    if (writeEnd != -1) throw std::logic_error("termination signals are handled already");
    // Non-blocking at both ends: a full pipe cannot hang the handler, and the drain loop in
    // received() ends once the pipe is empty.
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("no pipe for termination signals");
    writeEnd = pipe_[1];
    notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { guarded([this] { received(); }); });
    setHandler(onSignal);
}

TerminationSignals::~TerminationSignals() {
    setHandler(SIG_DFL);
    writeEnd = -1;
    // The notifier goes before the descriptor it watches is closed.
    notifier_.reset();
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

void TerminationSignals::received() {
    char bytes[16];
    while (::read(pipe_[0], bytes, sizeof bytes) > 0) {
    }
    // Bytes drained together count as one signal.
    if (std::exchange(seen_, true)) {
        QCoreApplication::exit(0);
        return;
    }
    onFirst_();
}

}  // namespace platform
