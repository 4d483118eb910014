/*
 * Builds the main window's Settings from its two boxes, the scope's account document and the
 * engine and environment handed in, and sends its log lines to the app log.
 */
#include "app/session/settings/settings_provider.h"

#include "app/core/logging/app_log.h"
#include "app/core/storage/app_boxes.h"
#include "app/session/settings/sip_config_providers.h"

namespace corvala {
namespace {

void toWindowLog(LogLevel level, std::string_view line) {
    // Every level other than error is written as info.
    if (level == LogLevel::error) {
        logging::appLog().error(line);
    } else {
        logging::appLog().info(line);
    }
}

}  // namespace

std::shared_ptr<Settings> mainWindowSettings(platform::state::Ref& ref, AppBoxes& boxes,
                                             std::shared_ptr<EngineSettingsPort> engine,
                                             std::shared_ptr<SettingsEnvironment> environment) {
    // Reading accountConfigProvider does not load the document, so it may still be empty here: the
    // account loader itself reads settingsProvider to reach the box, and therefore has to run
    // after this.
    return std::make_shared<Settings>(Settings::Dependencies{.settings = boxes.settings(),
                                                             .userSubs = boxes.box("user_subs"),
                                                             .accountConfig = ref.read(accountConfigProvider),
                                                             .engine = std::move(engine),
                                                             .environment = std::move(environment),
                                                             .log = toWindowLog});
}

}  // namespace corvala
