#pragma once

#include <string>
#include <vector>

#include "app/shell/startup/program_hooks.h"

namespace platform::plugins {
class PluginHost;
}
namespace webpane {
class BrowserViews;
}

namespace corvala {

// The program entry of every window, run inside the application object with
// the start arguments after the program name: the main window when they
// name no child window, else the child window they name. The main window's
// exit ends the browser plugin of `plugins` last; its panels show the browser
// widgets of `browsers`. SIGTERM, SIGINT and SIGHUP end a window as its own
// exit does. Returns the exit code: 1 when the start failed.
int runProgram(const std::vector<std::string>& arguments, platform::plugins::PluginHost& plugins,
               webpane::BrowserViews& browsers, const ProgramHooks& hooks);

}  // namespace corvala
