#pragma once

#include <memory>

#include "app/features/calls/state/call_control_port.h"
#include "platform/state/state.h"

namespace corvala {

// The main window's call control over the window's SIP controller, call
// rules and app-state hub. Answering and ending go through the call rules,
// which cancel the call's notifications first; the operations on one call
// look it up in the core and use the core's default call parameters. The
// core is loaded (not started) before anything reaches it from here, since
// the main thread's first look-up fixes the library it looks in. Main
// thread only.
class SipCallControl final : public CallControlPort {
public:
    explicit SipCallControl(platform::state::Ref& ref) : ref_(ref) {}

    void makeCall(const std::string& uri) override;
    void answerCall(std::int32_t callId) override;
    void hangupCall(std::int32_t callId) override;
    void controlVolume(bool isOutput, std::int32_t level) override;
    void reinvite(std::int32_t callId, std::int32_t flag) override;
    void playDigit(const std::string& digit) override;

    void dialDtmf(std::int32_t callId, const std::string& digits) override;
    void setHold(std::int32_t callId) override;
    void mute(std::int32_t callId, bool on) override;
    void startRecord(std::int32_t callId) override;
    void stopRecord(std::int32_t callId) override;
    void xfer(std::int32_t callId, const std::string& uri) override;
    void transfer(std::int32_t callId, std::int32_t destinationCallId) override;

    void updatePresence(const std::optional<AppPresence>& presence) override;
    void refreshTimerForAwayStatus() override;
    void createCheckLock() override;
    void readyToRecieveCalls(bool ready) override;
    void setEndpointReady(bool ready) override;

private:
    platform::state::Ref& ref_;
};

}  // namespace corvala
