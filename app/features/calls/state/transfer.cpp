/*
 * Returns the transfer cells to their declared initial values, after which runsOwnTransfer is
 * false for any call id.
 */
#include "app/features/calls/state/transfer.h"

namespace corvala {

void resetTransferProviders(platform::state::Access& state) {
    state.refresh(transferDestinationCallProvider);
    state.refresh(transferringCallProvider);
    state.refresh(transferringCallDetailsProvider);
    state.refresh(callTransferParamsProvider);
}

}  // namespace corvala
