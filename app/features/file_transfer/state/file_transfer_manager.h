#pragma once

// The main window's registry of transfers: the relay's address from the
// session, the routing of the peers' messages to their transfers, and new
// offers. Transfers stay registered as long as the window lives (each one the
// user saw in a window: an offer refused while another window is open is not
// kept); finding one by its token, peer and role, and adding one, cost the
// same however many there are.

#include <map>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/features/file_transfer/state/file_transfers.h"
#include "platform/scheduler.h"
#include "platform/state/declare.h"

namespace corvala {

class FileTransferManager final : public FileTransferManagerNotifier {
public:
    explicit FileTransferManager(platform::state::Ref& ref);

    // Only domain users' messages are taken; others, and bodies that do not
    // read, leave a log line.
    void incomingTransferMessage(std::string peer, std::string body) override;
    // A transfer window's requests act only on registered transfers, with
    // the registry's own target (not the window's idea of the file).
    FileTransferStatus windowStatus(const FileTarget& target) override;
    void windowRequest(const FileTarget& target, FileTransferRequest request) override;
    std::optional<FileTarget> findFileTarget(const std::string& peer, const std::string& token,
                                             FileTransferType transferType) const;
    // Offers the file at `path` to the domain user `peer`: the send is
    // registered, its window opened and "request" sent. The new transfer.
    FileTarget offerFile(const std::string& peer, const std::string& path);

    void windowOpened(const FileTarget& target) override;
    // Asks only the transfers whose windows were opened and may still be.
    bool canShowSingleFileTransferWindow() override;
    // A refused offer is kept nowhere, and a sender is answered at most once
    // per declineInterval however many offers it sends meanwhile (each
    // forged offer would otherwise cost a MESSAGE back).
    void declineOffer(const FileTarget& offer) override;
    static constexpr platform::Duration declineInterval{std::chrono::seconds(60)};

private:
    std::optional<FileTarget> registered(const FileTarget& target) const;
    void add(const FileTarget& target);

    // The registry's transfers again, to be found by identity.
    std::unordered_set<FileTarget> byIdentity_;
    // Transfers whose windows were opened, until they are seen closed.
    std::vector<FileTarget> withWindows_;
    // When each sender was last declined, for the past declineInterval.
    std::map<std::string, platform::WallClock::time_point> declined_;
};

// The relay of an application proxy "host:port" (angle brackets ignored).
std::optional<FileTcpTarget> relayOf(const std::string& applicationProxy);

// For the main window's scope.
platform::state::Override mainWindowFileTransfers();

}  // namespace corvala
