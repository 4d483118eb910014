#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/core/models/presence_records.h"
#include "platform/state/declare.h"

namespace corvala {

// Everything a screen asks of call control and of the operator's presence.
// Screens hold no SIP controller, app-state hub or core call: they reach them
// through this port, which tests replace with a fake that journals each
// request. Main thread only.
//
// Nothing reports an outcome: progress arrives later as call and app state.
// Placing, answering, re-inviting and ending calls and setting volumes are
// queued for the SIP worker and return at once. The operations on one
// core call (DTMF, hold, mute, recording, transfers) look the call up in the
// core first and, for an id the core does not know, throw what that look-up
// throws (telvox::StateError "Expected non-null value.").
class CallControlPort {
public:
    virtual ~CallControlPort() = default;

    // Sets nothing about the other party: a dialler sets the outgoing-call
    // details first.
    virtual void makeCall(const std::string& uri) = 0;
    // Cancel the call's desktop notifications, then answer or end it.
    virtual void answerCall(std::int32_t callId) = 0;
    virtual void hangupCall(std::int32_t callId) = 0;
    // Volume 0 to 100 of the speaker (isOutput) or the microphone.
    virtual void controlVolume(bool isOutput, std::int32_t level) = 0;
    // Flag 1 takes a held call off hold.
    virtual void reinvite(std::int32_t callId, std::int32_t flag) = 0;
    // The local tone of a keypad key, with or without a call.
    virtual void playDigit(const std::string& digit) = 0;

    virtual void dialDtmf(std::int32_t callId, const std::string& digits) = 0;
    virtual void setHold(std::int32_t callId) = 0;
    virtual void mute(std::int32_t callId, bool on) = 0;
    virtual void startRecord(std::int32_t callId) = 0;
    virtual void stopRecord(std::int32_t callId) = 0;
    // Blind transfer of the call to the URI.
    virtual void xfer(std::int32_t callId, const std::string& uri) = 0;
    // Attended transfer: joins the call's other party with the destination call's.
    virtual void transfer(std::int32_t callId, std::int32_t destinationCallId) = 0;

    // The operator's presence; none changes nothing.
    virtual void updatePresence(const std::optional<AppPresence>& presence) = 0;
    // Starts the away countdown again.
    virtual void refreshTimerForAwayStatus() = 0;
    // Holds back the reaction to mouse activity for one second.
    virtual void createCheckLock() = 0;
    // Ready also brings the presence "Online".
    virtual void readyToRecieveCalls(bool ready) = 0;
    // Whether the SIP core may take calls (set by the home page while it lives).
    virtual void setEndpointReady(bool ready) = 0;
};

// The main window's port; the scope provides it. Any other window has none,
// and reading it there is an error.
inline const auto callControlPortProvider = platform::state::derived(
    [](platform::state::Ref&) -> std::shared_ptr<CallControlPort> {
        throw std::logic_error(
            "callControlPortProvider: this window has no call control; the main window's scope provides it");
    },
    {.name = "callControlPortProvider"});

}  // namespace corvala
