#pragma once

// The main window's incoming file transfers, as the call control reaches
// them. This base drops every offer; the main window's scope gives the real
// manager (app/features/file_transfer/state).

#include <string>

#include "app/core/models/file_transfer/file_transfer_records.h"
#include "app/core/window_protocol/method_dispatch.h"
#include "platform/state/declare.h"
#include "platform/state/notifier.h"

namespace corvala {

// What a transfer's window asks window 0 to do with the transfer.
enum class FileTransferRequest { approve, decline, repeat, openFile, showFolder };

class FileTransferManagerNotifier : public platform::state::Notifier<FileTransferManagerStatus> {
public:
    explicit FileTransferManagerNotifier(platform::state::Ref& ref) : Notifier(ref) {}

    // An "application/file-transfer" message: the sender's user form
    // ("user" or "user@other.domain") and its XML body.
    virtual void incomingTransferMessage(std::string /*peerUserId*/, std::string /*body*/) {}
    // A transfer window's questions and requests, for the transfer its
    // target names: its status (a fresh one for a transfer never seen), and
    // an action on it.
    virtual FileTransferStatus windowStatus(const FileTarget& /*target*/) { return {}; }
    virtual void windowRequest(const FileTarget& /*target*/, FileTransferRequest /*request*/) {}
    // A transfer's window was opened; it counts as open until it closes.
    virtual void windowOpened(const FileTarget& /*target*/) {}
    // No transfer has its window open: a new offer may open one (at most
    // one transfer window exists at a time).
    virtual bool canShowSingleFileTransferWindow() { return true; }
    // Answers an offer that no window may take now with "decline".
    virtual void declineOffer(const FileTarget& /*offer*/) {}

protected:
    FileTransferManagerNotifier(platform::state::Ref& ref, FileTransferManagerStatus initial)
        : Notifier(ref, std::move(initial)) {}
};

inline const auto fileTransferManagerProvider =
    platform::state::notifier<FileTransferManagerNotifier>({.name = "fileTransferManagerProvider"});

// Window 0's rows for file-transfer windows (fileTransferStateRequest and the
// five requests), served by fileTransferManagerProvider's manager. Each reads
// its argument as the transfer's target first: one that does not read fails
// the call.
void serveFileTransferWindowMethods(window_methods::MethodDispatch& dispatch, platform::state::Access& ref);

}  // namespace corvala
