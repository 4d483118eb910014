// The hooks of the build for tests of the whole program, each switched on
// by an environment variable; without them the windows run as shipped.
#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QtGlobal>
#include <string>

#include "app/core/logging/app_log.h"
#include "app/session/settings/settings_provider.h"
#include "app/session/settings/sip_config_providers.h"
#include "app/shell/startup/program_hooks.h"
#include "app/shell/startup/test_input.h"
#include "platform/core/guarded.h"
#include "platform/state/scope.h"

namespace corvala {
namespace {

// When CORVALA_TEST_SETTINGS_PROBE holds a number, the main window reads
// "autoAnswerSecs" through the Settings of its scope, stores the number
// there, loads the account document and logs at info level
//   "settings probe: autoAnswerSecs was 5 and is 7; the account document's
//   registration expiry is 300 s".
void runSettingsProbe(platform::state::Scope& scope) {
    bool isNumber = false;
    const int stored = qEnvironmentVariableIntValue("CORVALA_TEST_SETTINGS_PROBE", &isNumber);
    if (!isNumber) return;
    platform::guarded([&] {
        const auto settings = scope.read(settingsProvider);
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

// For the start-up benchmark: when CORVALA_REPORT_FIRST_FRAME is set, the
// main window logs "first frame painted" once the first paint of a widget in
// it is over.
void reportFirstFrame(QWidget& window) {
    if (!qEnvironmentVariableIsSet("CORVALA_REPORT_FIRST_FRAME")) return;
    class FirstPaint : public QObject {
    public:
        explicit FirstPaint(QWidget& window) : QObject(&window), window_(window) { qApp->installEventFilter(this); }
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
            if (static_cast<QWidget*>(watched)->window() != &window_) return false;
            qApp->removeEventFilter(this);
            QMetaObject::invokeMethod(
                this, [this] { logging::appLog().error("first frame painted"); deleteLater(); }, Qt::QueuedConnection);
            return false;
        }

    private:
        QWidget& window_;
    };
    new FirstPaint(window);
}

}  // namespace

ProgramHooks programHooks() {
    return {.mainWindowMade = reportFirstFrame, .mainScopeReady = runSettingsProbe, .pageShown = startTestInput};
}

}  // namespace corvala
