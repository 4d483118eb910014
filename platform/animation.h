#pragma once

#include <QCoro/QCoroTask>
#include <functional>
#include <memory>
#include <variant>

#include "platform/core/completion.h"
#include "platform/scheduler.h"

namespace platform {

// A short change over time, driven by the current scheduler so that tests
// run it on the virtual clock. A run calls `frame` about every frameInterval
// with the eased progress, which rises from above 0 to exactly 1 at the end,
// and completes after that last frame. Starting a run, stopping or destroying
// the animation ends the run under way where it is; that run completes too.
// A frame that throws ends its run, which fails with it. GUI thread only.
class Animation {
public:
    static constexpr Duration frameInterval{16};

    Animation() = default;
    ~Animation();
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    QCoro::Task<> run(Duration length, std::function<void(double progress)> frame);
    void stop();
    bool isRunning() const { return frames_.isActive(); }

private:
    using Done = Completion<std::monostate>;

    void tick();

    std::function<void(double)> frame_;
    WallClock::time_point start_;
    Duration length_{};
    std::shared_ptr<Done> done_;
    TimerHandle frames_;
};

}  // namespace platform
