#pragma once

// The file-transfer windows as the transfers reach them: one window per
// transfer, at most one open at a time. Without the main window's windows
// (the default) nothing opens and nothing counts as open.

#include <memory>
#include <optional>

#include "app/core/models/file_transfer/file_transfer_records.h"
#include "platform/state/declare.h"

namespace corvala {

class FileTransferWindows {
public:
    virtual ~FileTransferWindows() = default;
    // Opens the transfer's window; its id, none when none could open.
    virtual std::optional<int> showWindow(const FileTarget& target) = 0;
    virtual void notify(int windowId, const FileTransferStatus& status) = 0;
    virtual bool isWindowActive(int windowId) const = 0;
};

class NoFileTransferWindows final : public FileTransferWindows {
public:
    std::optional<int> showWindow(const FileTarget&) override { return std::nullopt; }
    void notify(int, const FileTransferStatus&) override {}
    bool isWindowActive(int) const override { return false; }
};

inline const auto fileTransferWindowsProvider = platform::state::derived(
    [](platform::state::Ref&) -> std::shared_ptr<FileTransferWindows> {
        return std::make_shared<NoFileTransferWindows>();
    },
    {.name = "fileTransferWindowsProvider"});

}  // namespace corvala
