/*
 * Decides which window 0 methods a transfer's window offers: role and state pick a subset of the
 * full button list, and a pair with nothing to offer gets an empty vector.
 */
#include "app/features/file_transfer/screens/transfer_actions.h"

namespace corvala {

using namespace window_methods;

std::vector<TargetMethod> allTransferActions() {
    return {fileTransferApprove, fileTransferDecline, fileTransferRepeat, fileTransferOpenFile, fileTransferShowFolder};
}

std::vector<TargetMethod> transferActions(FileTransferType role, FileTransferState state) {
    using enum FileTransferState;
    const bool sends = role == FileTransferType::send;
    switch (state) {
        case approving:
            if (sends) return {fileTransferDecline};
            return {fileTransferApprove, fileTransferDecline};
        case connectingToProxy:
        case transferring: return {fileTransferDecline};
        case transferred:
            if (sends) return {};
            return {fileTransferOpenFile, fileTransferShowFolder};
        // Only the sending side can start a declined or failed transfer again, so the receiver
        // gets no button here.
        case declined:
        case error:
            if (sends) return {fileTransferRepeat};
            return {};
    }
    return {};
}

}  // namespace corvala
