#include "app/features/file_transfer/screens/transfer_actions.h"

namespace corvala {

std::vector<std::string> transferActions(FileTransferType role, FileTransferState state) {
    using enum FileTransferState;
    const bool sends = role == FileTransferType::send;
    switch (state) {
        case approving:
            if (sends) return {"fileTransferDecline"};
            return {"fileTransferApprove", "fileTransferDecline"};
        case connectingToProxy:
        case transferring: return {"fileTransferDecline"};
        case transferred:
            if (sends) return {};
            return {"fileTransferOpenFile", "fileTransferShowFolder"};
        case declined:
        case error:
            if (sends) return {"fileTransferRepeat"};
            return {};
    }
    return {};
}

}  // namespace corvala
