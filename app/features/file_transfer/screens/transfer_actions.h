#pragma once

#include <vector>

#include "app/core/models/file_transfer/file_transfer_records.h"
#include "app/core/window_protocol/window_methods.h"

namespace corvala {

// Every window 0 method a transfer's window may offer, in the order of its buttons.
std::vector<window_methods::TargetMethod> allTransferActions();

// The ones it offers for this side's role and the transfer's state.
std::vector<window_methods::TargetMethod> transferActions(FileTransferType role, FileTransferState state);

}  // namespace corvala
