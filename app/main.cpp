#include <QWidget>

#include "app/l10n/corvala_localizations.h"
#include "platform/guarded.h"
#include "platform/guarded_application.h"
#include "platform/plugins/plugin_host.h"
#include "platform/plugins/texture_registry.h"
#include "telvox_plugin/telvox_plugin_c_api.h"

int main(int argc, char** argv) {
    platform::installTerminateHandler();
    platform::GuardedApplication application(argc, argv);

    // Video textures live as long as the plugins that fill them, and the
    // plugins go before the application object.
    platform::plugins::TextureRegistry textures;
    platform::plugins::PluginHost plugins(textures);
    TelvoxPluginCApiRegisterWithRegistrar(platform::plugins::toRef(plugins));

    QWidget window;
    window.setWindowTitle(l10n::CorvalaLocalizations::current().appName());
    window.resize(360, 625);
    window.show();

    return application.exec();
}
