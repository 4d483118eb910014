#pragma once

// One transfer: its signalling messages, its relay connection, the file it
// reads or writes and its progress. Lives as long as the main window.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTcpSocket>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/models/file_transfer/file_transfer_message.h"
#include "app/core/models/file_transfer/file_transfer_records.h"
#include "app/features/file_transfer/state/download_file.h"
#include "app/session/settings/settings_provider.h"
#include "platform/scheduler.h"
#include "platform/state/declare.h"
#include "platform/state/notifier.h"

namespace corvala {

class FileTransferNotifier : public platform::state::Notifier<FileTransferStatus> {
public:
    FileTransferNotifier(platform::state::Ref& ref, const FileTarget& target);
    ~FileTransferNotifier() override;

    // The user approves (a receiver, which then connects at once) or offers
    // again (a sender).
    void startSipNegotiation();
    void processFileTransferMessage(const FileTransferMessage& message);
    void startProxyNegotiation();
    // sendMessage: tell the peer ("decline", or "transdecl" for a send that is
    // still waiting for its answer).
    void decline(bool sendMessage);
    // Tells the peer this side is done with the transfer.
    void sendFinish() { sendFileTransferMessage("finish"); }

    void showWindow();
    bool isWindowActive() const;
    // Where a received file was saved, once it was.
    const std::optional<QString>& savedPath() const { return savedPath_; }

    std::string toString() const;

private:
    bool sends() const { return target_.transferType == FileTransferType::send; }
    std::int64_t missingBytes() const { return target_.file.size - bytes_; }
    void setStatus(FileTransferState state, std::optional<std::string> error = std::nullopt);
    void notify();
    void sendFileTransferMessage(std::optional<std::string> messageTypeManual = std::nullopt);

    void onConnected();
    void onRelayData();
    void onRelayEnded();
    void receive(QByteArray chunk);
    void command(const QByteArray& word);
    void startTcpReceiving();
    void startTcpTransmitting();
    void pump();
    void writeBytesToFile(const QByteArray& data);
    void updatePercents(std::int64_t count);
    void finish(bool sendMessage);
    void error(const QString& reason);
    void reset();
    void clearSockets();
    void armIdleTimer();

    FileTarget target_;
    std::int64_t bytes_ = 0;
    std::unique_ptr<QTcpSocket> socket_;
    std::unique_ptr<DownloadFile> download_;
    std::unique_ptr<QFile> source_;
    std::optional<QString> savedPath_;
    // Relay input not yet taken: the opening word, a possible "dscn" at the
    // end of what came so far, or an incomplete command word.
    QByteArray held_;
    bool openingSeen_ = false;
    bool transmitting_ = false;
    platform::TimerHandle connectTimer_;
    platform::TimerHandle idleTimer_;
    platform::TimerHandle noticeTimer_;
};

// Tells the transfer's peer `type` ("request", "decline", ...) about it in the
// SIP account's MESSAGE; also for an offer that is refused and never becomes
// a transfer.
void sendFileTransferMessage(platform::state::Ref& ref, const FileTarget& target, const std::string& type);

// Where received files go: the "downloadsPath" setting, read when a receive
// starts.
inline const auto downloadsFolderProvider = platform::state::derived(
    [](platform::state::Ref& ref) -> std::function<std::string()> {
        auto settings = ref.watch(settingsProvider);
        return [settings] { return settings->downloadsPath(); };
    },
    {.name = "downloadsFolderProvider"});

inline const auto fileTransferProvider =
    platform::state::notifierFamily<FileTarget, FileTransferNotifier>({.name = "fileTransferProvider"});

}  // namespace corvala
