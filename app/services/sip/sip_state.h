#pragma once

// What the SIP controller publishes of the engine's events, for the sign-in
// and the call screens. Only the controller writes these, except where noted.

#include <optional>
#include <string>
#include <vector>

#include "app/core/models/call_records.h"
#include "platform/state/declare.h"
#include "telvox/pjproject_binds/account_records.h"
#include "telvox/pjproject_binds/call_records.h"

namespace corvala {

// One registration result of the engine.
struct SipRegStatus {
    telvox::OnRegStateParam param;
    telvox::AccountInfo info;

    friend bool operator==(const SipRegStatus&, const SipRegStatus&) = default;
};

// The latest registration result; absent before the first and after
// sign-out (which sets it so). Every result notifies, also one equal to the
// last: the sign-in waits for the next one, which may repeat the previous.
inline const auto sipRegStatusProvider = platform::state::cell(
    std::optional<SipRegStatus>(), {.notify = platform::state::Notify::always, .name = "sipRegStatusProvider"});

// An incoming call rings; the dial pad then answers instead of dialling.
inline const auto isOneIncoming = platform::state::cell(false, {.name = "isOneIncoming"});

// A call is connected.
inline const auto isOneCallActiveProvider = platform::state::cell(false, {.name = "isOneCallActiveProvider"});

// The media of one call: its first audio and first video stream as the
// engine last reported them. The call rules dispose of it when the call ends.
class CallMediaStateNotifier : public platform::state::Notifier<CallMediaState> {
public:
    CallMediaStateNotifier(platform::state::Ref& ref, int callId) : Notifier(ref, {.callId = callId}) {}

    // Takes the first audio and the first video entry, each when there is
    // one; a list with neither leaves the state as it was.
    void updateMedia(const std::vector<telvox::CallMediaInfo>& media);
};

inline const auto callMediaStateProvider =
    platform::state::notifierFamily<int, CallMediaStateNotifier>({.name = "callMediaStateProvider"});

}  // namespace corvala
