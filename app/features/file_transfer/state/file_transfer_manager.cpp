/*
 * Keeps the main window's transfers and directs what reaches them from peers, child windows and
 * the user. A peer's message is parsed, matched to a registered transfer by peer, token and role,
 * and handed to that transfer's notifier; an unmatched request becomes a new receive if no
 * transfer window is open, and is declined otherwise. Window requests are looked up in the same
 * registry before they act. The published state carries the transfer list and the relay's address,
 * which follows the session; byIdentity_ mirrors the list for lookup, so add must update both.
 */
#include "app/features/file_transfer/state/file_transfer_manager.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <charconv>
#include <openssl/rand.h>

#include "app/core/logging/app_log.h"
#include "app/core/logging/excerpt.h"
#include "app/core/models/file_transfer/safe_file_name.h"
#include "app/features/contacts/state/directory.h"
#include "app/features/file_transfer/state/file_transfer_notifier.h"
#include "app/features/file_transfer/state/url_opener.h"
#include "app/session/instance/instance_handles.h"

namespace corvala {

using logging::appLog;
namespace {

// Turns 16 random bytes into 32 lowercase hex digits, high half first: the byte 0xA7 becomes "a7".
// It throws when no random bytes are to be had, so a transfer never starts with a guessable token.
std::string newToken() {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes for a transfer token");
    static constexpr char digits[] = "0123456789abcdef";
    std::string token;
    for (const unsigned char byte : bytes) {
        token += digits[byte >> 4];
        token += digits[byte & 15];
    }
    return token;
}

}  // namespace

// Drops the angle brackets, then splits at the one colon: "<relay:5060>" gives host "relay" and
// port 5060. None is returned when the colon or port is missing, or when the port is outside 1 to
// 65535.
std::optional<FileTcpTarget> relayOf(const std::string& applicationProxy) {
    std::string proxy;
    for (const char c : applicationProxy) {
        if (c != '<' && c != '>') proxy += c;
    }
    const auto colon = proxy.find(':');
    // A second colon is refused because it would be unclear where the host ends; a bare IPv6
    // address is therefore not accepted.
    if (colon == std::string::npos || proxy.find(':', colon + 1) != std::string::npos) return std::nullopt;
    int port = 0;
    const char* end = proxy.data() + proxy.size();
    const auto [last, error] = std::from_chars(proxy.data() + colon + 1, end, port);
    // last must reach the end of the text, or "relay:80x" would pass as port 80.
    if (error != std::errc() || last != end || port < 1 || port > 65535) return std::nullopt;
    return FileTcpTarget{proxy.substr(0, colon), port};
}

namespace {

// No session, or one without a proxy, leaves the relay unset; a transfer that then tries to
// connect ends in the relay-unavailable error.
std::optional<FileTcpTarget> relayOfSession(const std::shared_ptr<AuthorizationData>& session) {
    return session && session->applicationProxy ? relayOf(*session->applicationProxy) : std::nullopt;
}

}  // namespace

FileTransferManager::FileTransferManager(platform::state::Ref& ref)
    : FileTransferManagerNotifier(ref, {.target = relayOfSession(ref.read(authorizationDataProvider))}) {
    // The relay is replaced in the state with each session change. A transfer reads it when it
    // begins to connect, so a change affects later connections, not one under way.
    ref.listen(authorizationDataProvider, [this](const std::shared_ptr<AuthorizationData>& session) {
        auto next = state();
        next.target = relayOfSession(session);
        setState(next);
    });
}

std::optional<FileTarget> FileTransferManager::findFileTarget(const std::string& peer, const std::string& token,
                                                              FileTransferType transferType) const {
    // The token travels in the md5 field, and the file is left empty because it takes no part in a
    // transfer's identity.
    return registered(FileTarget{.toId = peer, .transferType = transferType, .md5 = token});
}

std::optional<FileTarget> FileTransferManager::registered(const FileTarget& target) const {
    const auto found = byIdentity_.find(target);
    // The stored element is returned, not the argument, so callers get the file path, name and
    // size recorded at registration.
    return found == byIdentity_.end() ? std::nullopt : std::optional(*found);
}

FileTransferStatus FileTransferManager::windowStatus(const FileTarget& target) {
    const auto known = registered(target);
    // An unregistered target gets a default status, and no notifier is looked up for it.
    return known ? ref().notifier(fileTransferProvider(*known))->state() : FileTransferStatus{};
}

void FileTransferManager::windowRequest(const FileTarget& target, FileTransferRequest request) {
    const auto known = registered(target);
    if (!known) return;
    const auto transfer = ref().notifier(fileTransferProvider(*known));
    switch (request) {
        case FileTransferRequest::decline:
            transfer->decline(true);
            transfer->sendFinish();
            break;
        case FileTransferRequest::repeat:
            // Repeating is the sender's move: it sends "request" again, and the relay is contacted
            // anew when the peer accepts.
            if (known->transferType == FileTransferType::send) transfer->startSipNegotiation();
            break;
        // Taken only while the receive waits for the user's answer, as the
        // window offers it: a second press that came before the window heard
        // of the first would answer the offer again and drop the relay
        // connection the first one opened.
        case FileTransferRequest::approve:
            if (known->transferType == FileTransferType::recieve &&
                transfer->state().transferState == FileTransferState::approving) {
                transfer->startSipNegotiation();
            }
            break;
        case FileTransferRequest::showFolder:
            ref().read(urlOpenerProvider)->open(QUrl::fromLocalFile(QString::fromStdString(ref().read(downloadsFolderProvider)())));
            break;
        case FileTransferRequest::openFile:
            // savedPath is set only when a receive has been written and renamed, so a finished
            // send opens nothing.
            if (transfer->state().transferState == FileTransferState::transferred && transfer->savedPath()) {
                ref().read(urlOpenerProvider)->open(QUrl::fromLocalFile(*transfer->savedPath()));
            }
            break;
    }
}

namespace {

template <typename Method>
void serveRequest(window_methods::MethodDispatch& dispatch, platform::state::Access& ref, const Method& method,
                  FileTransferRequest request) {
    // ref is captured by reference and must outlive the dispatch. The manager is fetched anew for
    // each request, not held here.
    dispatch.serve(method, [&ref, request](FileTarget target, int) {
        ref.notifier(fileTransferManagerProvider)->windowRequest(target, request);
    });
}

}  // namespace

void serveFileTransferWindowMethods(window_methods::MethodDispatch& dispatch, platform::state::Access& ref) {
    namespace methods = window_methods;
    dispatch.serve(methods::fileTransferStateRequest, [&ref](FileTarget target, int) {
        return ref.notifier(fileTransferManagerProvider)->windowStatus(target);
    });
    serveRequest(dispatch, ref, methods::fileTransferApprove, FileTransferRequest::approve);
    serveRequest(dispatch, ref, methods::fileTransferDecline, FileTransferRequest::decline);
    serveRequest(dispatch, ref, methods::fileTransferRepeat, FileTransferRequest::repeat);
    serveRequest(dispatch, ref, methods::fileTransferOpenFile, FileTransferRequest::openFile);
    serveRequest(dispatch, ref, methods::fileTransferShowFolder, FileTransferRequest::showFolder);
}

// Callers add only targets not yet registered: the set would ignore a repeat, but the published
// list would show it twice.
void FileTransferManager::add(const FileTarget& target) {
    byIdentity_.insert(target);
    auto next = state();
    next.transfers.push_back(target);
    setState(std::move(next));
}

void FileTransferManager::windowOpened(const FileTarget& target) {
    if (std::ranges::find(withWindows_, target) == withWindows_.end()) withWindows_.push_back(target);
}

// Closed windows are dropped from the list before the answer is given. A transfer whose window
// opens again returns through windowOpened.
bool FileTransferManager::canShowSingleFileTransferWindow() {
    // A window once closed stays closed: its transfer is asked no more.
    std::erase_if(withWindows_,
                  [this](const FileTarget& target) { return !ref().notifier(fileTransferProvider(target))->isWindowActive(); });
    return withWindows_.empty();
}

void FileTransferManager::incomingTransferMessage(std::string peer, std::string body) {
    const auto users = ref().read(userContactsByNameProvider);
    if (!users->contains(peer)) {
        appLog().debug("FileTransferManagerNotifier: a file-transfer message from " + logging::excerpt(peer) +
                       ", who is no domain user, is dropped");
        return;
    }
    FileTransferMessage message;
    try {
        message = readFileTransferMessage(body);
    } catch (const FileTransferMessageError& error) {
        appLog().debug("FileTransferManagerNotifier: a file-transfer message from " + logging::excerpt(peer) +
                       " is dropped: " + error.what());
        return;
    }
    // The digit names the writer's role, so it is turned round here: '1' comes from a sender and
    // makes this side the receiver, whose transfer is the one to look for.
    const auto role = message.roleDigit() == '1' ? FileTransferType::recieve : FileTransferType::send;
    const auto found = findFileTarget(peer, message.token(), role);
    appLog().debug("FileTransferManagerNotifier: new transfer message -> " +
                   logging::excerpt(writeFileTransferMessage(message)) +
                   ", goes to " + (found ? found->toString() : std::string("null")));
    if (found) {
        ref().notifier(fileTransferProvider(*found))->processFileTransferMessage(message);
        return;
    }
    // Only a sender's "request" may create a transfer. An "accept" or "decline" with an unknown
    // token is ignored.
    if (message.type != "request" || role != FileTransferType::recieve) return;
    const FileTarget target{.toId = peer,
                            .file = {.name = safeFileName(message.name), .size = message.size},
                            .transferType = FileTransferType::recieve,
                            .md5 = message.token()};
    if (!canShowSingleFileTransferWindow()) {
        declineOffer(target);
        return;
    }
    // Registered before the window starts, because the child's status request and button presses
    // are answered only for targets found in the registry.
    add(target);
    ref().notifier(fileTransferProvider(target))->showWindow();
}

void FileTransferManager::declineOffer(const FileTarget& offer) {
    const auto now = platform::scheduler().now();
    // Old entries go first, so a failed try_emplace means this sender was answered within the
    // interval. With 60 seconds, offers at 0, 30 and 60 get an answer, silence and an answer; the
    // silent one does not extend the wait.
    std::erase_if(declined_, [&](const auto& sender) { return now - sender.second >= declineInterval; });
    if (!declined_.try_emplace(offer.toId, now).second) return;
    sendFileTransferMessage(ref(), offer, "decline");
}

FileTarget FileTransferManager::offerFile(const std::string& peer, const std::string& path) {
    const QFileInfo file(QString::fromStdString(path));
    const FileTarget target{
        .toId = peer,
        .file = {.path = path, .name = file.fileName().toStdString(), .size = file.size()},
        .transferType = FileTransferType::send,
        .md5 = newToken()};
    // Registration comes before the offer is sent, since the peer's "accept" is routed by looking
    // the token up. The size read above is the number of bytes the send will count against.
    add(target);
    const auto transfer = ref().notifier(fileTransferProvider(target));
    transfer->showWindow();
    transfer->startSipNegotiation();
    return target;
}

platform::state::Override mainWindowFileTransfers() {
    return fileTransferManagerProvider.overrideWith(
        [](platform::state::Ref& ref) { return std::make_shared<FileTransferManager>(ref); });
}

}  // namespace corvala
