#pragma once

// The main window's answers to the method calls of its child windows (chat
// and file-transfer windows), which reach it only through the window host.

#include <QCoro/QCoroTask>
#include <nlohmann/json.hpp>

#include "platform/multiwindow/method_channel.h"
#include "platform/state/declare.h"

namespace platform::multiwindow {
class WindowHost;
}

namespace corvala {

// One call, decided by its name in this order: a name containing "chat" goes
// to the chats and one containing "fileTransfer" to the file transfers (with
// the caller's window id), then "findContactById", "findContactByName",
// "getDownloadPath", "setDownloadPath" and "makeCall"; any other name is
// answered with null, so that an older or newer child never waits on it.
// "setDownloadPath" takes only an absolute path of an existing folder the
// user may write to, stores its canonical form, and otherwise throws
// std::invalid_argument, which the caller receives as its call's error.
QCoro::Task<nlohmann::ordered_json> handleWindowMethod(platform::state::Ref& ref,
                                                       platform::multiwindow::MethodCall call);

// Makes handleWindowMethod the host's handler while the build of `ref` lives.
// The host admits only the children it started (each presents its ticket).
void installWindowMethods(platform::state::Ref& ref, platform::multiwindow::WindowHost& host);

}  // namespace corvala
