/*
 * Chooses between the main window and a child window by the start arguments and runs the event
 * loop for it. The main window's instance, error hooks, scope and root view are built here before
 * the loop. A child window is only asked to start; the rest of its setup happens in ChildWindow
 * once the loop runs.
 */
#include "app/startup/program_entry.h"

#include <QApplication>
#include <QWidget>
#include <cstdio>

#include "app/instance/app_instance.h"
#include "app/startup/child_window.h"
#include "app/startup/corvala_material_theme.h"
#include "app/startup/error_hooks.h"
#include "app/startup/settings_probe.h"
#include "app/startup/window_overrides.h"
#include "app/state/window_state_notifier.h"
#include "app/styles/brand_font.h"
#include "platform/state/scope.h"
#include "webpane/src/webview.h"

namespace corvala {
namespace {

int runMainWindow(const std::vector<std::string>& arguments, platform::plugins::PluginHost& plugins) {
    // These locals are destroyed in reverse: the root view goes before its scope, the scope before
    // the instance, and the window last, so that it never deletes the root view, its child on the
    // stack.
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
    platform::state::Scope scope(windowOverrides(*instance));
    CorvalaMaterialTheme root(scope, nullptr, window);
    // From now on the close button reports to the window-state holder.
    scope.read(windowStateProvider);
    runSettingsProbe(scope);
    return QApplication::exec();
}

int runChildWindow(WindowType windowType, const std::vector<std::string>& arguments) {
    const auto child = platform::multiwindow::ChildArguments::fromArguments(arguments);
    if (!child) {
        std::fprintf(stderr, "window start failed: the arguments name no child window\n");
        return 1;
    }
    ChildWindow window(windowType, *child, arguments);
    // Only queues the work, so a failed start shows up as the exit code of exec, not here.
    window.start();
    return QApplication::exec();
}

}  // namespace

int runProgram(const std::vector<std::string>& arguments, platform::plugins::PluginHost& plugins) {
    // A missing font is reported but does not stop the start.
    if (!styles::registerBrandFont()) std::fprintf(stderr, "the brand font could not be read from the resources\n");
    const WindowType windowType = detectWindowType(arguments);
    if (windowType == WindowType::main) return runMainWindow(arguments, plugins);
    return runChildWindow(windowType, arguments);
}

}  // namespace corvala
