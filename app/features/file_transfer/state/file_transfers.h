#pragma once

// The main window's incoming file transfers, as the call control reaches
// them. This base drops every offer; the main window's scope gives the real
// manager (app/features/file_transfer/state).

#include <QCoroTask>
#include <nlohmann/json.hpp>
#include <string>

#include "app/core/models/file_transfer/file_transfer_records.h"
#include "platform/multiwindow/method_channel.h"
#include "platform/state/declare.h"
#include "platform/state/notifier.h"

namespace corvala {

class FileTransferManagerNotifier : public platform::state::Notifier<FileTransferManagerStatus> {
public:
    explicit FileTransferManagerNotifier(platform::state::Ref& ref) : Notifier(ref) {}

    // An "application/file-transfer" message: the sender's user form
    // ("user" or "user@other.domain") and its XML body.
    virtual void incomingTransferMessage(std::string /*peerUserId*/, std::string /*body*/) {}
    // A transfer window's call of a method whose name contains
    // "fileTransfer". Completes with the answer, null for none.
    virtual QCoro::Task<nlohmann::ordered_json> handleMethodCallback(platform::multiwindow::MethodCall) {
        co_return nlohmann::ordered_json();
    }
    // A transfer's window was opened; it counts as open until it closes.
    virtual void windowOpened(const FileTarget& /*target*/) {}
    // No transfer has its window open: a new offer may open one (at most
    // one transfer window exists at a time).
    virtual bool canShowSingleFileTransferWindow() { return true; }

protected:
    FileTransferManagerNotifier(platform::state::Ref& ref, FileTransferManagerStatus initial)
        : Notifier(ref, std::move(initial)) {}
};

inline const auto fileTransferManagerProvider =
    platform::state::notifier<FileTransferManagerNotifier>({.name = "fileTransferManagerProvider"});

}  // namespace corvala
