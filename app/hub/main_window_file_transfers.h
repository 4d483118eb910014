#pragma once

// The main window's file-transfer windows: "fileTransfer" children of its
// window host, sized by the instance's rule for that kind and titled in the
// window's language.

#include <memory>

#include "app/features/file_transfer/state/file_transfer_windows.h"

namespace corvala {

class AppInstance;

std::shared_ptr<FileTransferWindows> mainWindowFileTransferWindows(platform::state::Ref& ref, AppInstance& instance);

}  // namespace corvala
