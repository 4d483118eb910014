#include <QWidget>

#include "app/l10n/corvala_localizations.h"
#include "platform/guarded.h"
#include "platform/guarded_application.h"

int main(int argc, char** argv) {
    platform::installTerminateHandler();
    platform::GuardedApplication application(argc, argv);

    QWidget window;
    window.setWindowTitle(l10n::CorvalaLocalizations::current().appName());
    window.resize(360, 625);
    window.show();

    return application.exec();
}
