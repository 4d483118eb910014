#pragma once

#include <string>
#include <vector>

#include "app/core/models/file_transfer/file_transfer_records.h"

namespace corvala {

// The window 0 methods a transfer's window offers, in the order of its
// buttons, for this side's role and the transfer's state.
std::vector<std::string> transferActions(FileTransferType role, FileTransferState state);

}  // namespace corvala
