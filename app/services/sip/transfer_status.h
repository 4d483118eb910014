#pragma once

#include "platform/state/ref.h"
#include "telvox/pjproject_binds/call_records.h"

namespace corvala {

class SipController;

// The progress of a transfer the SIP core reports on the source call. It is
// kept in callTransferParamsProvider. A blind transfer ends the source call
// once the target's side tries the call ("100 Trying"), unless the target is
// a group's PIN (the group may still refuse). An attended transfer is done
// at its 200: a card call's caller that went over to the target is reported
// to the PBX's event system ("LocalTransferAbonent"), and the transfer
// handles are reset. Main thread only.
void transferStatusChanged(platform::state::Ref& ref, SipController& controller, const telvox::CallInfo& info,
                           const telvox::OnCallTransferStatusParam& param);

}  // namespace corvala
