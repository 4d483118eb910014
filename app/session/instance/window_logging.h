#pragma once

#include <QtGlobal>
#include <memory>

#include "app/core/box_store/box_event.h"
#include "app/core/logging/app_log.h"
#include "app/core/logging/window_log.h"

namespace corvala {

class AppInstance;

// A window's appLog for as long as this lives: "ui-<kind>.log" in the logs
// folder, lines coloured when the console is a terminal, Qt's own messages
// forwarded as debug lines with their text only, the REST client's lines at
// their own levels. The main window's filter
// follows the stored "logLevel"; other windows write everything.
class WindowLogging {
public:
    explicit WindowLogging(const AppInstance& instance);
    ~WindowLogging();
    WindowLogging(const WindowLogging&) = delete;
    WindowLogging& operator=(const WindowLogging&) = delete;

private:
    std::shared_ptr<logging::CorvalaLogFilter> filter_;
    logging::AppLogInstallation installation_;
    QtMessageHandler previousHandler_;
    store::Subscription logLevelWatch_;
};

// Sets up the window's logger; needs its installed instance and window configuration.
std::unique_ptr<WindowLogging> initLogger(const AppInstance& instance);

}  // namespace corvala
