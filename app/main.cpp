#include <QGuiApplication>
#include <csignal>
#include <string>
#include <vector>

#include "app/core/logging/app_log.h"
#include "app/session/instance/package_info.h"
#include "app/shell/startup/program_entry.h"
#include "platform/core/descriptors.h"
#include "platform/core/guarded.h"
#include "platform/core/malloc_thresholds.h"
#include "platform/guarded_application.h"
#include "platform/gui_thread.h"
#include "platform/plugins/plugin_host.h"
#include "platform/plugins/texture_registry.h"
#include "telvox_plugin/telvox_plugin_c_api.h"
#include "webpane/browser_plugin_loader.h"

int main(int argc, char** argv) {
    platform::holdMallocThresholds();
    // The SIP core and the web engine hold a descriptor per connection; a
    // desktop session's soft limit of 1,024 ran out under a stranger's flood.
    platform::raiseDescriptorLimit();
    platform::installTerminateHandler();
    // Every log line also goes to standard output; a reader that went away
    // must not end the app.
    std::signal(SIGPIPE, SIG_IGN);
    webpane::leaveOpenGLUnloaded();
    platform::GuardedApplication application(argc, argv);
    const corvala::PackageInfo package = corvala::PackageInfo::ofThisBuild();
    QCoreApplication::setApplicationName(QString::fromStdString(package.appName));
    QCoreApplication::setApplicationVersion(QString::fromStdString(package.version));
    // corvala.desktop: the desktop ties the windows and notifications to the menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("corvala"));

    // Video textures live as long as the plugins that fill them, and the
    // plugins go before the application object.
    platform::plugins::TextureRegistry textures;
    platform::plugins::PluginHost plugins(textures, platform::postToGuiThread);
    TelvoxPluginCApiRegisterWithRegistrar(platform::plugins::toRef(plugins));
    auto& browsers = webpane::BrowserPluginLoader::registerWith(
        plugins, QCoreApplication::applicationDirPath() + QStringLiteral("/libcorvala_webpane.so"),
        [](std::string_view line) {
            if (logging::hasAppLog()) logging::appLog().debug(std::string(line));
        });

    std::vector<std::string> arguments;
    for (const QString& argument : QCoreApplication::arguments().mid(1)) arguments.push_back(argument.toStdString());
    return corvala::runProgram(arguments, plugins, browsers, corvala::programHooks());
}
