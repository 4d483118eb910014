/*
 * Exercises the settings and the account document once at start when the test variable holds a
 * number, and logs what came back. It really stores the number, so the setting stays changed
 * afterwards.
 */
#include "app/startup/settings_probe.h"

#include <QtGlobal>
#include <string>

#include "app/logging/app_log.h"
#include "app/state/settings_provider.h"
#include "app/state/sip_config_providers.h"
#include "platform/guarded.h"
#include "platform/state/scope.h"

namespace corvala {

void runSettingsProbe(platform::state::Scope& scope) {
    bool isNumber = false;
    const int stored = qEnvironmentVariableIntValue("CORVALA_TEST_SETTINGS_PROBE", &isNumber);
    // isNumber is false for an unset variable and for text such as "x", so neither changes a
    // setting.
    if (!isNumber) return;
    platform::guarded([&] {
        const auto settings = scope.read(settingsProvider);
        // Read before the store; afterwards the old value is gone.
        const int was = settings->autoAnswerSecs();
        settings->setAutoAnswerSecs(stored);
        // The loader runs at once; a failure leaves the document empty, which intAt reports.
        scope.read(initinalAccountConfigProvider);
        const auto expiry = scope.read(accountConfigProvider)->intAt(config_path::timeoutSec);
        logging::appLog().info("settings probe: autoAnswerSecs was " + std::to_string(was) + " and is " +
                               std::to_string(settings->autoAnswerSecs()) +
                               "; the account document's registration expiry is " + std::to_string(expiry) + " s");
    });
}

}  // namespace corvala
