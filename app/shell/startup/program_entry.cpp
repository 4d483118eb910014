/*
 * Chooses the window kind from the start arguments and runs the event loop, whose result becomes
 * the exit code. The main window is assembled from locals of one function: instance, overrides,
 * scope, then the widget root that shows the scope. Later ones use earlier ones, and leaving the
 * function destroys them in reverse order. A child window gets just its parsed arguments here and
 * does the rest of its start from the loop.
 */
#include "app/shell/startup/program_entry.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <string>

#include "app/features/web_panels/screens/webview_view.h"
#include "app/features/web_panels/state/browser_host.h"
#include "app/features/web_panels/state/panel_exit.h"
#include "app/hub/app_state_notifier.h"
#include "app/session/instance/app_instance.h"
#include "app/session/window/window_state_notifier.h"
#include "app/shell/frame/details_page.h"
#include "app/shell/startup/child_window.h"
#include "app/shell/startup/window_root.h"
#include "app/ui/styles/brand_font.h"
#include "platform/state/scope.h"
#include "platform/termination_signals.h"
#include "webpane/webview.h"

namespace corvala {
namespace {

int runMainWindow(const std::vector<std::string>& arguments, platform::plugins::PluginHost& plugins,
                  webpane::BrowserViews& browsers, const ProgramHooks& hooks) {
    QWidget window;
    std::unique_ptr<AppInstance> instance;
    try {
        instance = AppInstance::initMain(window);
    } catch (const std::exception& error) {
        // Before the logger exists, or the logger itself could not be made.
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    // A signal to end runs the exit of the tray's menu.
    const platform::TerminationSignals ending([&instance] { instance->shutdown(); });
    ErrorHooks errorHooks;
    logWindowStart(WindowType::main, arguments);
    // The closure keeps only a reference, so the caller's plugin host must still exist when the
    // browser stage runs.
    const ShutdownRegistration browserExit = instance->addShutdownParticipant(
        {"browser plugin", ShutdownStage::browser, [&plugins] { return webpane::shutdownCEF(plugins); }});
    auto overrides = windowOverrides(*instance, window);
    overrides.push_back(browserHostProvider.overrideWith([&plugins](platform::state::Ref&) {
        // Aliasing an empty shared_ptr gives a pointer without an owner: releasing it deletes
        // nothing, so the host stays the caller's and must outlive the scope. The browser views
        // below are lent the same way.
        return std::shared_ptr<platform::plugins::PluginHost>(std::shared_ptr<void>(), &plugins);
    }));
    overrides.push_back(browserViewsProvider.overrideWith([&browsers](platform::state::Ref&) {
        return std::shared_ptr<webpane::BrowserViews>(std::shared_ptr<void>(), &browsers);
    }));
    // The overrides are moved in here, so both browser entries have to be appended before.
    platform::state::Scope scope(std::move(overrides));
    scope.set(webviewDetailsFactoryProvider, webviewDetailsFactory());
    const auto panelExits = registerPanelExits(*instance, scope);
    if (hooks.mainWindowMade) hooks.mainWindowMade(window);
    CorvalaMaterialTheme root(scope, nullptr, window);
    // From now on the close button reports to the window-state holder.
    scope.read(windowStateProvider);
    // The hub follows sign-in, do-not-disturb and presence from the start.
    scope.read(appStateControllerProvider);
    if (hooks.mainScopeReady) hooks.mainScopeReady(scope);
    if (hooks.pageShown) hooks.pageShown(WindowType::main);
    return QApplication::exec();
}

int runChildWindow(WindowType windowType, const std::vector<std::string>& arguments, const ProgramHooks& hooks) {
    const auto child = platform::multiwindow::ChildArguments::fromArguments(arguments);
    if (!child) {
        std::fprintf(stderr, "window start failed: the arguments name no child window\n");
        return 1;
    }
    // A child's instance is made only during its start, so a signal leaves the loop directly with
    // code 0.
    const platform::TerminationSignals ending([] { QCoreApplication::exit(0); });
    ChildWindow window(windowType, *child, arguments, hooks.pageShown);
    // The work waits for the loop, so a failed start's code 1 comes back from exec() below; an
    // exit() before exec() would have no effect.
    window.start();
    return QApplication::exec();
}

}  // namespace

int runProgram(const std::vector<std::string>& arguments, platform::plugins::PluginHost& plugins,
               webpane::BrowserViews& browsers, const ProgramHooks& hooks) {
    // A missing font is only reported; the window still starts.
    if (!styles::registerBrandFont()) std::fprintf(stderr, "the brand font could not be read from the resources\n");
    const WindowType windowType = detectWindowType(arguments);
    if (windowType == WindowType::main) return runMainWindow(arguments, plugins, browsers, hooks);
    return runChildWindow(windowType, arguments, hooks);
}

}  // namespace corvala
