#include "app/shell/startup/program_entry.h"

#include <QApplication>
#include <QWidget>
#include <QtGlobal>

#include <cstdio>
#include <string>

#include "app/core/logging/app_log.h"
#include "app/features/web_panels/screens/webview_view.h"
#include "app/features/web_panels/state/browser_host.h"
#include "app/features/web_panels/state/panel_exit.h"
#include "app/hub/app_state_notifier.h"
#include "app/session/instance/app_instance.h"
#include "app/session/settings/settings_provider.h"
#include "app/session/settings/sip_config_providers.h"
#include "app/session/window/window_state_notifier.h"
#include "app/shell/frame/details_page.h"
#include "app/shell/startup/child_window.h"
#include "app/shell/startup/test_input.h"
#include "app/shell/startup/window_root.h"
#include "app/ui/styles/brand_font.h"
#include "platform/core/guarded.h"
#include "platform/state/scope.h"
#include "webpane/webview.h"

namespace corvala {
namespace {

// A check for tests of the whole program, which cannot reach the main
// window's state otherwise: when the environment variable
// CORVALA_TEST_SETTINGS_PROBE holds a number, the main window reads
// "autoAnswerSecs" through the Settings of its scope, stores the number there,
// loads the account document and logs at info level
//   "settings probe: autoAnswerSecs was 5 and is 7; the account document's
//   registration expiry is 300 s".
// Without the variable it does nothing.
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

// For the start-up benchmark: when the environment variable
// CORVALA_REPORT_FIRST_FRAME is set, the main window logs "first frame painted"
// once the first paint of a widget in it is over. Without the variable it
// does nothing.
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

int runMainWindow(const std::vector<std::string>& arguments, platform::plugins::PluginHost& plugins,
                  webpane::BrowserViews& browsers) {
    QWidget window;
    std::unique_ptr<AppInstance> instance;
    try {
        instance = AppInstance::initMain(window);
    } catch (const std::exception& error) {
        // Before the logger exists, or the logger itself could not be made.
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    ErrorHooks errorHooks;
    logWindowStart(WindowType::main, arguments);
    const ShutdownRegistration browserExit = instance->addShutdownParticipant(
        {"browser plugin", ShutdownStage::browser, [&plugins] { return webpane::shutdownCEF(plugins); }});
    auto overrides = windowOverrides(*instance, window);
    overrides.push_back(browserHostProvider.overrideWith([&plugins](platform::state::Ref&) {
        return std::shared_ptr<platform::plugins::PluginHost>(std::shared_ptr<void>(), &plugins);
    }));
    overrides.push_back(browserViewsProvider.overrideWith([&browsers](platform::state::Ref&) {
        return std::shared_ptr<webpane::BrowserViews>(std::shared_ptr<void>(), &browsers);
    }));
    platform::state::Scope scope(std::move(overrides));
    scope.set(webviewDetailsFactoryProvider, webviewDetailsFactory());
    const auto panelExits = registerPanelExits(*instance, scope);
    reportFirstFrame(window);
    CorvalaMaterialTheme root(scope, nullptr, window);
    // From now on the close button reports to the window-state holder.
    scope.read(windowStateProvider);
    // The hub follows sign-in, do-not-disturb and presence from the start.
    scope.read(appStateControllerProvider);
    runSettingsProbe(scope);
    startTestInput(WindowType::main);
    return QApplication::exec();
}

int runChildWindow(WindowType windowType, const std::vector<std::string>& arguments) {
    const auto child = platform::multiwindow::ChildArguments::fromArguments(arguments);
    if (!child) {
        std::fprintf(stderr, "window start failed: the arguments name no child window\n");
        return 1;
    }
    ChildWindow window(windowType, *child, arguments);
    window.start();
    return QApplication::exec();
}

}  // namespace

int runProgram(const std::vector<std::string>& arguments, platform::plugins::PluginHost& plugins,
               webpane::BrowserViews& browsers) {
    if (!styles::registerBrandFont()) std::fprintf(stderr, "the brand font could not be read from the resources\n");
    const WindowType windowType = detectWindowType(arguments);
    if (windowType == WindowType::main) return runMainWindow(arguments, plugins, browsers);
    return runChildWindow(windowType, arguments);
}

}  // namespace corvala
