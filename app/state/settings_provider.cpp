/*
 * Assembles the main window's Settings from its boxes, the account document, the engine port, an
 * environment and a log function. The environment passes the wait overlay calls on to the window
 * and answers the others by throwing, so a caller gets an error and not an invented value.
 */
#include "app/state/settings_provider.h"

#include <stdexcept>
#include <string>

#include "app/logging/app_log.h"
#include "app/storage/app_boxes.h"
#include "app/state/sip_config_providers.h"

namespace corvala {
namespace {

// Being noreturn, it lets the getters that call it end without a return value. The text names the
// subject, as in "the away timer is not available to the settings yet".
[[noreturn]] void refuse(const std::string& what) {
    throw std::runtime_error(what + " is not available to the settings yet");
}

class MainWindowSettingsEnvironment : public SettingsEnvironment {
public:
    explicit MainWindowSettingsEnvironment(WaitOverlay waitOverlay) : waitOverlay_(std::move(waitOverlay)) {}

    std::string apiEndpoint() const override { refuse("the API endpoint"); }
    AppUser user() const override { refuse("the signed-in user"); }
    Domain domain() const override { refuse("the signed-in domain"); }
    std::optional<AppPresence> presence() const override { refuse("the own presence"); }
    void refreshTimerForAwayStatus() override { refuse("the away timer"); }
    void pauseNotificationsCenter(bool) override { refuse("the notification centre"); }
    void showWaitOverlay(const std::string& text) override {
        // An empty std::function would throw a bare bad_function_call; this check gives an error
        // that names the overlay. show and close are checked separately, as either may be unset.
        if (!waitOverlay_.show) refuse("the wait overlay");
        waitOverlay_.show(text);
    }
    void closeWaitOverlay() override {
        if (!waitOverlay_.close) refuse("the wait overlay");
        waitOverlay_.close();
    }

private:
    WaitOverlay waitOverlay_;
};

// Has two outcomes only: a level other than error is written as info.
void toWindowLog(LogLevel level, std::string_view line) {
    if (level == LogLevel::error) {
        logging::appLog().error(line);
    } else {
        logging::appLog().info(line);
    }
}

}  // namespace

std::shared_ptr<Settings> mainWindowSettings(platform::state::Ref& ref, AppBoxes& boxes,
                                             std::shared_ptr<EngineSettingsPort> engine, WaitOverlay waitOverlay) {
    // The account document is read once and not watched, so a later change of it does not replace
    // the Settings and whatever state it holds.
    return std::make_shared<Settings>(Settings::Dependencies{.settings = boxes.settings(),
                                                             .userSubs = boxes.box("user_subs"),
                                                             .accountConfig = ref.read(accountConfigProvider),
                                                             .engine = std::move(engine),
                                                             .environment = std::make_shared<MainWindowSettingsEnvironment>(std::move(waitOverlay)),
                                                             .log = toWindowLog});
}

}  // namespace corvala
