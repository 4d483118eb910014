/*
 * Runs one timed change at a time: run() starts a periodic timer and suspends on a shared
 * completion, tick() feeds eased progress to the frame, and stop() or a throwing frame settles the
 * completion.
 */
#include "platform/animation.h"

#include <algorithm>

namespace platform {
namespace {

// Quick at first, settling at the end (a cubic ease-out).
double eased(double linear) {
    const double left = 1 - linear;
    // Half the time gives 1 - 0.125 = 0.875.
    return 1 - left * left * left;
}

}  // namespace

Animation::~Animation() { stop(); }

QCoro::Task<> Animation::run(Duration length, std::function<void(double progress)> frame) {
    stop();
    // The local copy keeps the completion alive while awaited, after stop() has emptied the
    // member.
    const auto done = done_ = std::make_shared<Done>();
    frame_ = std::move(frame);
    start_ = scheduler().now();
    // Never zero, as tick() divides by it.
    length_ = std::max(length, frameInterval);
    frames_ = scheduler().periodic(frameInterval, [this] { tick(); });
    co_await *done;
}

void Animation::stop() {
    frames_.cancel();
    if (const auto done = std::exchange(done_, nullptr)) done->complete({});
}

void Animation::tick() {
    const auto elapsed = std::chrono::duration_cast<Duration>(scheduler().now() - start_);
    const double linear = std::min(1.0, static_cast<double>(elapsed.count()) / static_cast<double>(length_.count()));
    try {
        frame_(eased(linear));
    } catch (...) {
        frames_.cancel();
        if (const auto done = std::exchange(done_, nullptr)) done->fail(std::current_exception());
        return;
    }
    if (linear >= 1) stop();
}

}  // namespace platform
