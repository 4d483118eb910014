/*
 * Turns call-control requests into lines of a CallLog that the test owns. Requests about one
 * existing call mostly go through onCall, which checks the id against unknownCalls and only then
 * records, while makeCall, answerCall, hangupCall, reinvite and the app-wide requests record
 * directly and ignore that set. Recording itself can also throw, when the test has listed the
 * method name in the log's failing names.
 */
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "app/features/calls/state/call_control_port.h"
#include "telvox/errors.h"
#include "tests/support/fake_settings_ports.h"

namespace test_support {

// Journals every request, in order, into the log it shares with the other
// fakes of a screen test ("makeCall(sip:5@example.test)", "mute(3, true)").
// The operations on one core call fail for the ids in unknownCalls as the
// core's look-up does, and are then not journalled.
class FakeCallControlPort : public corvala::CallControlPort {
public:
    explicit FakeCallControlPort(CallLog& log) : log_(log) {}

    // Read afresh at each request, so a test may add or remove ids between two calls. While it is
    // empty no id fails.
    std::set<std::int32_t> unknownCalls;

    void makeCall(const std::string& uri) override { log_.record("makeCall", uri); }
    void answerCall(std::int32_t callId) override { log_.record("answerCall", std::to_string(callId)); }
    void hangupCall(std::int32_t callId) override { log_.record("hangupCall", std::to_string(callId)); }
    void controlVolume(bool isOutput, std::int32_t level) override {
        log_.record("controlVolume", text(isOutput) + ", " + std::to_string(level));
    }
    void reinvite(std::int32_t callId, std::int32_t flag) override {
        log_.record("reinvite", std::to_string(callId) + ", " + std::to_string(flag));
    }
    void playDigit(const std::string& digit) override { log_.record("playDigit", digit); }

    void dialDtmf(std::int32_t callId, const std::string& digits) override {
        onCall("dialDtmf", callId, ", " + digits);
    }
    void setHold(std::int32_t callId) override { onCall("setHold", callId); }
    void mute(std::int32_t callId, bool on) override { onCall("mute", callId, ", " + text(on)); }
    void startRecord(std::int32_t callId) override { onCall("startRecord", callId); }
    void stopRecord(std::int32_t callId) override { onCall("stopRecord", callId); }
    void xfer(std::int32_t callId, const std::string& uri) override { onCall("xfer", callId, ", " + uri); }
    // Both ids are checked before anything is recorded, so with 4 in unknownCalls transfer(3, 4)
    // throws and leaves the log as it was.
    void transfer(std::int32_t callId, std::int32_t destinationCallId) override {
        lookUp(callId);
        lookUp(destinationCallId);
        log_.record("transfer", std::to_string(callId) + ", " + std::to_string(destinationCallId));
    }

    // Of the presence only the status text is logged. An absent presence gives
    // "updatePresence(none)", an empty status text plain "updatePresence", because the log drops
    // empty arguments.
    void updatePresence(const std::optional<corvala::AppPresence>& presence) override {
        log_.record("updatePresence", presence ? presence->statusText : "none");
    }
    void refreshTimerForAwayStatus() override { log_.record("refreshTimerForAwayStatus"); }
    void createCheckLock() override { log_.record("createCheckLock"); }
    void readyToRecieveCalls(bool ready) override { log_.record("readyToRecieveCalls", text(ready)); }
    void setEndpointReady(bool ready) override { log_.record("setEndpointReady", text(ready)); }

private:
    void lookUp(std::int32_t callId) const {
        if (unknownCalls.contains(callId)) throw telvox::StateError("Expected non-null value.");
    }
    // The rest must bring its own leading separator: name "mute", id 3 and rest ", true" become
    // "mute(3, true)".
    void onCall(const std::string& name, std::int32_t callId, const std::string& rest = {}) {
        lookUp(callId);
        log_.record(name, std::to_string(callId) + rest);
    }

    CallLog& log_;
};

}  // namespace test_support
