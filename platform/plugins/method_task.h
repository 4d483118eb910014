#pragma once

#include <QCoro/QCoroTask>
#include <string>

#include "platform/plugins/plugin_host.h"

namespace platform::plugins {

// Calls a channel's method and gives its answer, or fails with a
// PluginError. The caller resumes from the event loop, never inside the
// plugin's call that answered. GUI thread only.
QCoro::Task<Json> callMethod(PluginHost& host, std::string channel, std::string method, Json arguments = nullptr);

// Calls a method without waiting: an error answer goes to the error sink.
void sendMethod(PluginHost& host, const std::string& channel, const std::string& method, Json arguments = nullptr);

}  // namespace platform::plugins
