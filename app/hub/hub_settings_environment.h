#pragma once

#include <optional>

#include "app/session/settings/settings_environment.h"
#include "platform/state/ref.h"

namespace corvala {

// The main window's settings environment as far as the window's state serves
// it: the API endpoint, the signed-in user and domain; the own presence and
// the away timer are the hub's, the pause of the desktop notifications the
// window's notification centre's. The wait overlay, which the window gives,
// still refuses. Main thread only.
class HubSettingsEnvironment : public RefusingSettingsEnvironment {
public:
    explicit HubSettingsEnvironment(platform::state::Ref& ref) : ref_(ref) {}

    std::string apiEndpoint() const override;
    AppUser user() const override;
    Domain domain() const override;
    std::optional<AppPresence> presence() const override;
    void refreshTimerForAwayStatus() override;
    void pauseNotificationsCenter(bool paused) override;

private:
    platform::state::Ref& ref_;
};

}  // namespace corvala
