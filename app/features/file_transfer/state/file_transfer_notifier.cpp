/*
 * Carries one file to or from a peer through a TCP relay, after the two sides agree by SIP
 * messages. startSipNegotiation sends "request" or "accept"; the receiver then connects at once,
 * the sender when the "accept" arrives. Both open with the token; the sender waits for the relay's
 * "read" and lets pump feed the socket, while the receiver separates relay words from file bytes
 * and saves the rest. Status, byte count, socket and held input are shared by these steps, and
 * reset clears them for a new attempt. setStatus changes only the state, so notify must follow for
 * the window to hear of it.
 */
#include "app/features/file_transfer/state/file_transfer_notifier.h"

#include <chrono>
#include <cmath>

#include "app/core/logging/app_log.h"
#include "app/core/logging/excerpt.h"
#include "app/core/utils/addresses.h"
#include "app/core/models/file_transfer/safe_file_name.h"
#include "app/features/chats/state/chat_environment.h"
#include "app/features/file_transfer/state/file_transfer_manager.h"
#include "app/features/file_transfer/state/file_transfer_windows.h"
#include "app/features/file_transfer/state/file_transfers.h"
#include "app/session/account/domain.h"
#include "app/session/instance/instance_handles.h"
#include "platform/core/console.h"

namespace corvala {

using logging::appLog;
namespace {

using namespace std::chrono_literals;
using enum FileTransferState;

constexpr auto connectLimit = 15s;
constexpr auto idleLimit = 60s;
constexpr auto noticeWait = 2s;
constexpr qint64 chunkBytes = 64 * 1024;
const QByteArray readWord = QByteArrayLiteral("read");
const QByteArray disconnectWord = QByteArrayLiteral("dscn");

// How much of the end of `data` could be the start of the relay's "dscn".
qsizetype noticeTail(const QByteArray& data) {
    // Longest match first: data ending in "xds" gives 2, data ending in "xd" gives 1, and 4 means
    // the whole word is there.
    for (qsizetype n = std::min<qsizetype>(4, data.size()); n > 0; --n) {
        if (data.endsWith(disconnectWord.left(n))) return n;
    }
    return 0;
}

std::string describe(const FileTarget& target) {
    return platform::enumText(target.transferType) + " " + target.file.toString() + ", md5: " + target.md5 + " -> " +
           target.toId;
}

}  // namespace

FileTransferNotifier::FileTransferNotifier(platform::state::Ref& ref, const FileTarget& target)
    : Notifier(ref), target_(target) {}

// The timers and socket handlers capture this, so they must be cut off before the object goes.
FileTransferNotifier::~FileTransferNotifier() { clearSockets(); }

// Free of the notifier so that the manager can decline an offer it never registered.
void sendFileTransferMessage(platform::state::Ref& ref, const FileTarget& target, const std::string& type) {
    const bool sends = target.transferType == FileTransferType::send;
    const std::string xml = writeFileTransferMessage(
        {.type = type, .name = target.file.name, .size = target.file.size, .hash = target.md5 + (sends ? "1" : "0")});
    appLog().debug(describe(target) + " sending message " + logging::excerpt(xml));
    const auto sender = ref.read(chatEnvironmentProvider)->sender;
    if (!sender) return;
    if (const auto address = utils::userAddress(target.toId, ref.read(domainProvider).domainName)) {
        sender->sendMessage(*address, "application/file-transfer", xml);
    } else {
        appLog().warning(describe(target) + " not sent to " + logging::excerpt(target.toId) + ", whose name is no SIP user's");
    }
}

std::string FileTransferNotifier::toString() const { return describe(target_); }

// The reason is replaced along with the state, so leaving it out clears the one from an earlier
// failure.
void FileTransferNotifier::setStatus(FileTransferState state, std::optional<std::string> error) {
    auto next = this->state();
    next.transferState = state;
    next.fileTransferError = std::move(error);
    setState(next);
}

void FileTransferNotifier::notify() {
    platform::printLine("File queue NOTIFY " + state().toString());
    if (const auto window = state().windowController) ref().read(fileTransferWindowsProvider)->notify(*window, state());
}

void FileTransferNotifier::showWindow() {
    const auto window = ref().read(fileTransferWindowsProvider)->showWindow(target_);
    auto next = state();
    // The handle must be in the state before notify, which reads it there, as do the manager's
    // later checks for open windows.
    next.windowController = window;
    setState(next);
    if (window) ref().notifier(fileTransferManagerProvider)->windowOpened(target_);
    notify();
}

bool FileTransferNotifier::isWindowActive() const {
    const auto window = state().windowController;
    return window && ref().read(fileTransferWindowsProvider)->isWindowActive(*window);
}

// Without an explicit type the message follows from the current state, so callers set the state
// first. While connecting or transferring there is nothing to derive, and the call throws.
void FileTransferNotifier::sendFileTransferMessage(std::optional<std::string> messageTypeManual) {
    std::string type;
    if (messageTypeManual) {
        type = *messageTypeManual;
    } else {
        switch (state().transferState) {
            case FileTransferState::transferred: type = "finish"; break;
            case FileTransferState::transferring: throw std::logic_error("No messages can be thrown during transferring state");
            case FileTransferState::connectingToProxy: throw std::logic_error("No messages can be thrown during connecting state");
            case FileTransferState::approving: type = sends() ? "request" : "accept"; break;
            case FileTransferState::declined: type = "decline"; break;
            case FileTransferState::error: type = "error"; break;
        }
    }
    corvala::sendFileTransferMessage(ref(), target_, type);
}

void FileTransferNotifier::startSipNegotiation() {
    appLog().debug(toString() + " -> startSipNegotiation");
    setStatus(approving);
    notify();
    // Sent while the state is still approving, which makes it "request" for a sender and "accept"
    // for a receiver. Connecting first would change the state and make this call throw.
    sendFileTransferMessage();
    if (!sends()) startProxyNegotiation();
}

void FileTransferNotifier::processFileTransferMessage(const FileTransferMessage& message) {
    const auto current = state().transferState;
    if (message.type == "accept") {
        // The peer accepted after this side had declined, so the refusal is sent once more.
        if (current == declined) {
            decline(true);
        } else if (sends() && current == approving) {
            startProxyNegotiation();
        }
    } else if (message.type == "decline" || message.type == "transdecl") {
        // No message goes back, or two sides could keep answering each other's declines.
        decline(false);
    } else if (message.type == "request" && !sends()) {
        // Its own open window counts too: a receive the user is looking at
        // (and may be writing) is not started over.
        if (ref().notifier(fileTransferManagerProvider)->canShowSingleFileTransferWindow()) {
            reset();
            setStatus(approving);
            notify();
            showWindow();
        } else {
            ref().notifier(fileTransferManagerProvider)->declineOffer(target_);
        }
    }
}

void FileTransferNotifier::startProxyNegotiation() {
    // Clears the earlier attempt with its byte count, so a repeated transfer starts again from the
    // first byte.
    reset();
    appLog().debug(toString() + " -> startProxyNegotiation");
    setStatus(connectingToProxy);
    notify();
    const auto relay = ref().notifier(fileTransferManagerProvider)->state().target;
    if (!relay) {
        error(ref().read(textsProvider).fileRelayUnavailable());
        return;
    }
    socket_ = std::make_unique<QTcpSocket>();
    QObject::connect(socket_.get(), &QTcpSocket::connected, [this] { onConnected(); });
    QObject::connect(socket_.get(), &QTcpSocket::readyRead, [this] { onRelayData(); });
    QObject::connect(socket_.get(), &QTcpSocket::bytesWritten, [this] { pump(); });
    QObject::connect(socket_.get(), &QTcpSocket::errorOccurred, [this] { onRelayEnded(); });
    // A failure may raise both this and errorOccurred. The first one handled releases the socket,
    // and clearSockets cuts its signals, so the reason is set once.
    QObject::connect(socket_.get(), &QTcpSocket::disconnected, [this] { onRelayEnded(); });
    connectTimer_ = platform::scheduler().singleShot(connectLimit, [this] {
        if (state().transferState == connectingToProxy && socket_ && socket_->state() != QAbstractSocket::ConnectedState) {
            error(ref().read(textsProvider).fileRelayUnavailable());
        }
    });
    // Started last, when the handlers and the time limit are in place.
    socket_->connectToHost(QString::fromStdString(relay->host), static_cast<quint16>(relay->port));
}

void FileTransferNotifier::onConnected() {
    connectTimer_.cancel();
    if (!sends()) {
        startTcpReceiving();
        // When the download file could not be opened, error has already released socket_, and the
        // write below would go through a null pointer.
        if (state().transferState != transferring) return;
    }
    socket_->write(QByteArray::fromStdString(target_.md5));
    armIdleTimer();
    // An empty file brings no data to trigger completion, so an empty write completes it here.
    if (!sends() && missingBytes() == 0) writeBytesToFile({});
}

void FileTransferNotifier::armIdleTimer() {
    idleTimer_ = platform::scheduler().singleShot(idleLimit, [this] {
        if (socket_ && missingBytes() > 0) error(ref().read(textsProvider).fileRelayUnavailable());
    });
}

void FileTransferNotifier::onRelayData() {
    if (!socket_) return;
    const QByteArray chunk = socket_->readAll();
    if (chunk.isEmpty()) return;
    armIdleTimer();
    if (sends()) {
        held_ += chunk;
        // Relay words are four bytes and may arrive split or joined: "readds" runs "read" and
        // keeps "ds" for the next batch. socket_ is checked each round because a command can end
        // the transfer and release it.
        while (socket_ && held_.size() >= 4) {
            const QByteArray word = held_.left(4);
            held_.remove(0, 4);
            command(word);
        }
    } else {
        receive(chunk);
    }
}

void FileTransferNotifier::command(const QByteArray& word) {
    appLog().debug(toString() + " -> socket event " + word.toStdString());
    // A second "read" during sending is ignored; it would otherwise reopen the source and restart
    // it from the beginning.
    if (word == readWord && !transmitting_) {
        startTcpTransmitting();
    } else if (word == disconnectWord && missingBytes() > 0) {
        error(ref().read(textsProvider).peerDisconnected());
    }
}

void FileTransferNotifier::receive(QByteArray chunk) {
    QByteArray data = held_ + chunk;
    held_.clear();
    // The relay's "read" is looked for only at the start of the connection, so the same letters
    // later count as file data. Input of fewer than four bytes that could begin the word, such as
    // "rea", waits for more.
    if (!openingSeen_) {
        if (data.size() < 4 && readWord.startsWith(data)) {
            held_ = data;
            return;
        }
        openingSeen_ = true;
        if (data.startsWith(readWord)) {
            appLog().debug(toString() + " -> socket event read");
            data.remove(0, 4);
        }
    }
    // Checked before the search for the notice: when the file's last four bytes happen to be
    // "dscn", they complete it and are saved. Input beyond the announced size is cut off.
    if (data.size() >= missingBytes()) {
        noticeTimer_.cancel();
        writeBytesToFile(data.left(missingBytes()));
        return;
    }
    // While bytes are missing, "dscn" at the end of the input may be the
    // relay's notice: it is held until more data shows it was data.
    const qsizetype tail = noticeTail(data);
    // With many bytes missing, "abcds" writes "abc" and holds "ds". If "x1" follows, "dsx1" is
    // written as data; if "cn" follows, the word is complete and the timer below starts.
    held_ = data.right(tail);
    data.chop(tail);
    noticeTimer_.cancel();
    if (held_ == disconnectWord) {
        // A full "dscn" may still be file content, so the error waits 2 seconds; input arriving
        // meanwhile cancels it and is joined to the held bytes.
        noticeTimer_ = platform::scheduler().singleShot(noticeWait, [this] {
            if (held_ == disconnectWord) error(ref().read(textsProvider).peerDisconnected());
        });
    }
    if (!data.isEmpty()) writeBytesToFile(data);
}

void FileTransferNotifier::onRelayEnded() {
    if (!socket_) return;
    // Tells a relay that was never reached from a connection lost midway. With no bytes missing,
    // the end of the connection is no error.
    if (state().transferState == connectingToProxy && socket_->state() != QAbstractSocket::ConnectedState) {
        error(ref().read(textsProvider).fileRelayUnavailable());
    } else if (missingBytes() > 0 && (state().transferState == transferring || state().transferState == connectingToProxy)) {
        error(ref().read(textsProvider).peerDisconnected());
    }
}

void FileTransferNotifier::startTcpReceiving() {
    appLog().debug(toString() + " -> startTcpReceiving");
    // Set before the file is opened, so that a failure can replace it with the error state, which
    // onConnected tests for.
    setStatus(transferring);
    notify();
    download_ = std::make_unique<DownloadFile>();
    const QString folder = QString::fromStdString(ref().read(downloadsFolderProvider)());
    if (!download_->open(folder, QString::fromStdString(safeFileName(target_.file.name)))) {
        error(ref().read(textsProvider).cannotSaveTheFile());
    }
}

void FileTransferNotifier::writeBytesToFile(const QByteArray& data) {
    // Once a download has completed or been dropped, further bytes are ignored.
    if (!download_ || !download_->isOpen()) return;
    if (!download_->write(data.constData(), data.size())) {
        error(ref().read(textsProvider).cannotSaveTheFile());
        return;
    }
    updatePercents(data.size());
    appLog().debug(toString() + " -> received " + std::to_string(bytes_) + " of " + std::to_string(target_.file.size));
    if (missingBytes() != 0) return;
    // The file gets its final name before the peer is told "finish"; if that fails, the transfer
    // ends as an error instead.
    savedPath_ = download_->complete();
    if (!savedPath_) {
        error(ref().read(textsProvider).cannotSaveTheFile());
        return;
    }
    finish(true);
    appLog().debug(toString() + " -> completed " + std::to_string(bytes_) + " of " + std::to_string(target_.file.size));
}

void FileTransferNotifier::startTcpTransmitting() {
    appLog().debug(toString() + " -> startTcpTransmitting");
    if (!socket_) {
        finish(false);
        return;
    }
    source_ = std::make_unique<QFile>(QString::fromStdString(target_.file.path.value_or("")));
    if (!source_->open(QIODevice::ReadOnly)) {
        error(ref().read(textsProvider).cannotSaveTheFile());
        return;
    }
    transmitting_ = true;
    setStatus(transferring);
    notify();
    // Sends the first chunk; the socket's bytesWritten signal calls pump for the others.
    pump();
}

// Keeps at most one chunk of 64 KiB queued by waiting until the socket's buffer is empty. A file
// of 150000 bytes goes out as 65536, 65536 and 18928; the call after the last has drained finds
// nothing missing and finishes. An empty file finishes on the first call.
void FileTransferNotifier::pump() {
    if (!transmitting_ || !socket_ || socket_->bytesToWrite() > 0) return;
    if (missingBytes() <= 0) {
        finish(false);
        return;
    }
    // Limited to the offered size, so bytes added to the file since then are not sent. A file that
    // became shorter yields an empty read and ends in an error.
    const QByteArray chunk = source_->read(std::min<std::int64_t>(chunkBytes, missingBytes()));
    if (chunk.isEmpty()) {
        error(ref().read(textsProvider).cannotSaveTheFile());
        return;
    }
    updatePercents(chunk.size());
    appLog().debug(toString() + " -> " + std::to_string(chunk.size()));
    socket_->write(chunk);
}

void FileTransferNotifier::updatePercents(std::int64_t count) {
    const long previous = std::lround(state().percents);
    bytes_ += count;
    // A size of zero counts as 100 percent, which avoids dividing by zero.
    const double percents =
        target_.file.size > 0 ? static_cast<double>(bytes_) / static_cast<double>(target_.file.size) * 100 : 100;
    const long rounded = std::lround(percents);
    // Logs each multiple of ten once: 29.6 rounds to 30 and is logged, and 30.4 after it is not.
    // The window is notified for every chunk regardless.
    if (rounded % 10 == 0 && rounded != previous) {
        appLog().debug(toString() + " -> transmission " + std::to_string(rounded) + "% (" + std::to_string(bytes_) +
                       " of " + std::to_string(target_.file.size) + ")");
    }
    auto next = state();
    next.percents = percents;
    next.currentBytes = bytes_;
    setState(next);
    notify();
}

// The state is set first because the message type comes from it: "finish". Only the receiver sends
// it, once the file is saved. Byte count and percentage stay as they are for the window to show.
void FileTransferNotifier::finish(bool sendMessage) {
    appLog().debug(toString() + " -> finish");
    transmitting_ = false;
    setStatus(transferred);
    notify();
    if (sendMessage) sendFileTransferMessage();
    clearSockets();
}

void FileTransferNotifier::error(const QString& reason) {
    // Must come before setStatus, since it would erase the reason.
    reset();
    setStatus(FileTransferState::error, reason.toStdString());
    notify();
}

void FileTransferNotifier::decline(bool sendMessage) {
    // Worked out before the state changes: a sender withdrawing an unanswered offer says
    // "transdecl", while other cases fall back to "decline", derived from the declined state set
    // below.
    const auto explicitType =
        state().transferState == approving && sends() ? std::optional<std::string>("transdecl") : std::nullopt;
    reset();
    setStatus(declined);
    if (sendMessage) sendFileTransferMessage(explicitType);
    notify();
}

void FileTransferNotifier::reset() {
    transmitting_ = false;
    clearSockets();
    // Destroying an unfinished download removes its ".part" file; a completed one has already
    // given up its name, so the saved file stays. The transfer state and window handle are left
    // alone here.
    download_.reset();
    source_.reset();
    bytes_ = 0;
    auto next = state();
    next.percents = 0;
    next.currentBytes = 0;
    next.fileTransferError.reset();
    setState(next);
}

void FileTransferNotifier::clearSockets() {
    connectTimer_.cancel();
    idleTimer_.cancel();
    noticeTimer_.cancel();
    held_.clear();
    openingSeen_ = false;
    if (!socket_) return;
    // Released first so that socket_ already reads as null. The signals are cut before
    // disconnectFromHost, or closing would be reported to onRelayEnded. Deletion is deferred
    // because this often runs inside one of the socket's own signals.
    auto* socket = socket_.release();
    socket->disconnect();
    socket->disconnectFromHost();
    socket->deleteLater();
}

}  // namespace corvala
