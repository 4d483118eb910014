#pragma once

// File-transfer windows as child windows of the main window. A window's
// handle is this object's own number, not the child's id: it counts as open
// from the moment its start is asked, before the child has connected, so an
// offer that arrives meanwhile already finds a window open.

#include <QString>
#include <functional>
#include <memory>

#include "app/features/chats/state/chat_environment.h"
#include "app/features/file_transfer/state/file_transfer_windows.h"

namespace corvala {

struct FileTransferWindowLook {
    std::function<platform::multiwindow::WindowFrame()> frame;
    std::function<QString(const std::string& fileName)> title;
};

// windows: the host's child windows; their open() starts a "fileTransfer" window.
std::shared_ptr<FileTransferWindows> childFileTransferWindows(std::shared_ptr<ChatWindows> windows,
                                                              FileTransferWindowLook look);

}  // namespace corvala
