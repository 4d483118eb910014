#pragma once

#include <optional>

#include "app/state/settings_environment.h"
#include "platform/state/ref.h"

namespace corvala {

// The main window's settings environment as far as the app-state hub serves
// it: the own presence and the away timer are the hub's, the pause of the
// desktop notifications the window's notification centre's. The parts other
// pieces of the window give still refuse. Main thread only.
class HubSettingsEnvironment : public RefusingSettingsEnvironment {
public:
    explicit HubSettingsEnvironment(platform::state::Ref& ref) : ref_(ref) {}

    std::optional<AppPresence> presence() const override;
    void refreshTimerForAwayStatus() override;
    void pauseNotificationsCenter(bool paused) override;

private:
    platform::state::Ref& ref_;
};

}  // namespace corvala
