#pragma once

// The main window's answers to the method calls of its child windows (chat
// and file-transfer windows), which reach it only through the window host.

#include "app/core/window_protocol/method_dispatch.h"
#include "platform/state/declare.h"

namespace platform::multiwindow {
class WindowHost;
}

namespace corvala {

// The rows window 0 serves (app/core/window_protocol/window_methods.h), each
// by its exact name; any other name is logged and answered with an error.
//   findContactById, findContactByName  the contact, or the unknown one;
//   getDownloadPath, setDownloadPath    the setting "downloadsPath": only an
//       absolute path of an existing folder the user may write to is taken,
//       in its canonical form; another fails the call;
//   makeCall                            dials the argument as a number from
//       outside (app/features/calls/state/dialling.h), through the call-control port;
//   chat rows                           the chat of the calling window
//                                       (serveChatWindowMethods);
//   file-transfer rows                  the transfer the argument names
//                                       (serveFileTransferWindowMethods).
window_methods::MethodDispatch windowZeroMethods(platform::state::Ref& ref);

// Makes windowZeroMethods the host's handler while the build of `ref` lives.
// The host admits only the children it started (each presents its ticket).
void installWindowMethods(platform::state::Ref& ref, platform::multiwindow::WindowHost& host);

}  // namespace corvala
