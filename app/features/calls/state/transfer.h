#pragma once

// The parties of a transfer, from the screens to the call rules and the
// transfer-status callback.

#include <optional>

#include "app/core/models/app_enums.h"
#include "app/core/models/call_records.h"
#include "platform/state/access.h"
#include "platform/state/declare.h"
#include "telvox/pjproject_binds/call_records.h"

namespace corvala {

inline const auto transferTypeProvider = platform::state::cell(TransferType::blind, {.name = "transferTypeProvider"});

// The call being transferred (the held source call).
inline const auto transferringCallProvider =
    platform::state::cell(std::optional<int>(), {.name = "transferringCallProvider"});

// The transfer target.
inline const auto transferringCallDetailsProvider =
    platform::state::cell(CallDetails::unknown(), {.name = "transferringCallDetailsProvider"});

// The call placed to the transfer target (set at the first callback of an
// outgoing call whose details are for a transfer).
inline const auto transferDestinationCallProvider =
    platform::state::cell(std::optional<int>(), {.name = "transferDestinationCallProvider"});

// The last transfer status the SIP core reported while the transfer runs.
inline const auto callTransferParamsProvider =
    platform::state::cell(std::optional<telvox::OnCallTransferStatusParam>(), {.name = "callTransferParamsProvider"});

// Whether the transfer that runs is the call's own. The window runs one
// transfer at a time and every call in transfer mode shows it, so a call's
// own controls must not end or clear another call's transfer.
inline bool runsOwnTransfer(platform::state::Access& state, int callId) {
    return state.read(transferringCallProvider) == callId;
}

// The consultation call of the call's own attended transfer; none while no
// consultation call runs or the transfer is another call's.
inline const auto ownConsultationCallProvider = platform::state::derivedFamily<int>(
    [](platform::state::Ref& ref, int callId) -> std::optional<int> {
        if (ref.watch(transferringCallProvider) != callId) return std::nullopt;
        return ref.watch(transferDestinationCallProvider);
    },
    {.autoDispose = true, .name = "ownConsultationCallProvider"});

// Puts the destination call, the transferring call, the target's details and
// the transfer status back to their initial values, in that order. The
// transfer type stays.
void resetTransferProviders(platform::state::Access& state);

}  // namespace corvala
