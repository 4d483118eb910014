#pragma once

#include "platform/scheduler.h"

namespace platform {

// Real time: each timer is a QTimer on the thread that armed it.
class QtScheduler final : public Scheduler {
public:
    WallClock::time_point now() const override;

protected:
    void arm(const std::shared_ptr<detail::TimerState>& timer) override;
};

}  // namespace platform
