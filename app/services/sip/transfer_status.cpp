/*
 * Acts on the progress reports of a call transfer: each report is stored, and the transfer type
 * then decides what follows. A blind transfer ends in hanging up the source call, an attended one
 * in an event to the PBX and a reset of the transfer handles. The source call, the target and the
 * type are read from shared state handles, so these must be set before the reports arrive.
 */
#include "app/services/sip/transfer_status.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "app/core/logging/app_log.h"
#include "app/features/calls/state/call_events.h"
#include "app/features/calls/state/transfer.h"
#include "app/features/contacts/state/directory.h"
#include "app/services/sip/call_state_hub.h"
#include "app/services/sip/sip_controller.h"
#include "app/session/account/user.h"
#include "platform/core/enum_table.h"

namespace corvala {
namespace {

using telvox::PjsipStatusCode;

// Unknown while the directory has not loaded: then no number is a PIN.
bool isGroupPin(platform::state::Ref& ref, const std::string& number) {
    const auto& groups = ref.read(allContactGroupsProvider).value;
    if (!groups || !*groups) return false;
    // The comparison is on text, so a PIN of 123 matches "123" but not "0123"; groups without a
    // PIN are passed over.
    return std::ranges::any_of(**groups, [&](const ContactGroup& group) {
        return group.groupPin && std::to_string(*group.groupPin) == number;
    });
}

// Works on its own copy of the reason, lowercased in place, so "Trying" and "100 TRYING" both
// match. The unsigned char parameter keeps tolower defined for bytes above 127.
bool saysTrying(std::string reason) {
    std::ranges::transform(reason, reason.begin(), [](unsigned char c) { return std::tolower(c); });
    return reason.find("trying") != std::string::npos;
}

void reportTransferredCaller(platform::state::Ref& ref, const telvox::CallInfo& info) {
    const CallDetails target = ref.read(transferringCallDetailsProvider);
    // The payload needs the communication id, which is dereferenced below; a target without one is
    // not reported.
    if (!target.fromCard || target == CallDetails::unknown() || !target.communicationId) return;
    const std::string domainName = ref.read(domainProvider).domainName;
    const TransferAbonentPayload payload{.parties = {.sessionId = info.callIdString,
                                                     .communicationId = *target.communicationId,
                                                     .number = target.number.number + "@" + domainName,
                                                     .login = ref.read(userProvider).userName + "@" + domainName}};
    ref.read(callStateHubProvider)->publishQvtEvent(payload.toJson());
}

}  // namespace

void transferStatusChanged(platform::state::Ref& ref, SipController& controller, const telvox::CallInfo& info,
                           const telvox::OnCallTransferStatusParam& param) {
    logging::appLog().debug("dbgrTRANSFER: " + std::to_string(info.id) + " callInfo: code " +
                            platform::enumText(info.lastStatusCode) + " reason " + info.lastReason + " " +
                            platform::enumText(info.state) + " " + info.stateText + " prm: code " +
                            platform::enumText(param.statusCode) + " reason " + param.reason);
    // Stored ahead of the returns below, so that reports which lead to no action are kept too.
    ref.set(callTransferParamsProvider, param);
    const std::optional<int> source = ref.read(transferringCallProvider);
    if (ref.read(transferTypeProvider) == TransferType::blind) {
        if (param.statusCode != PjsipStatusCode::pjsipScTrying) return;
        if (isGroupPin(ref, ref.read(transferringCallDetailsProvider).number.number)) return;
        if (saysTrying(param.reason) && source) controller.hangupCall(*source);
        return;
    }
    if (param.statusCode != PjsipStatusCode::pjsipScOk || !source) return;
    // The report reads the transfer target from its handle, so it has to come before the reset.
    reportTransferredCaller(ref, info);
    resetTransferProviders(ref);
}

}  // namespace corvala
