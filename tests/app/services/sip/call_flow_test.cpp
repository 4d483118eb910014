// What each call-state and media callback turns into: the call rules first,
// then the tones asked of the engine and the flags the screens watch.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/services/sip/sip_state.h"
#include "fake_core_fixture.h"

namespace corvala {
namespace {

using enum telvox::PjsipInvState;
using telvox::PjsipRoleE;

// Only the status varies: index 0, both directions and conference slot 2 are fixed, so a step that
// carries media differs from another just in whether its audio flows.
telvox::CallMediaInfo audio(telvox::PjsuaCallMediaStatus status) {
    return {.index = 0,
            .type = telvox::PjmediaType::pjmediaTypeAudio,
            .dir = telvox::PjmediaDir::pjmediaDirEncodingDecoding,
            .status = status,
            .audioConfSlot = 2};
}

// One callback and what must be seen right after it. The defaults are assertions too: a row that
// leaves out the flags claims that both are false, and empty tones claim that the engine was asked
// for nothing, not that tones are ignored.
struct Step {
    std::string what;
    telvox::CallInfo info;
    bool media = false;  // a media callback, else a call-state one
    // The tone requests the step posts, in order, and the flags after it.
    std::vector<std::string> tones;
    bool incoming = false;
    bool active = false;
};

class CallFlowTest : public FakeCoreFixture {
protected:
    // The engine is started before each test body, so the steps run against a controller whose
    // core has already reported ready.
    CallFlowTest() { start(); }

    // The tone requests the engine received since the last look, as "beeps on", "ringing off"...
    std::vector<std::string> newTones() {
        // The whole recording is turned into tone names on each call, and just the tail beyond
        // tonesSeen_ is returned. This relies on the recording growing only at its end: a
        // fake::reset() in the middle of a test would leave tonesSeen_ larger than the new list.
        std::vector<std::string> tones;
        for (const auto& call : fake::calls()) {
            for (const auto& [member, name] : {std::pair{"Endpoint_beepsControl__Boolean", "beeps"},
                                               std::pair{"Endpoint_ringingControl__Boolean", "ringing"}}) {
                if (call.symbol != symbolOf(member)) continue;
                // The engine's flag means silence, so the sense is inverted: a last argument of 1
                // reads as "beeps off", 0 as "beeps on".
                const bool silence = std::get<int64_t>(call.arguments.back()) != 0;
                tones.push_back(std::string(name) + (silence ? " off" : " on"));
            }
        }
        std::vector<std::string> fresh(tones.begin() + static_cast<std::ptrdiff_t>(tonesSeen_), tones.end());
        tonesSeen_ = tones.size();
        return fresh;
    }

    // Plays the steps in order on one controller, so each step starts from the state its
    // predecessors left. A test may call it several times and change the presence in between;
    // calls from an earlier run live on.
    void run(const std::vector<Step>& steps) {
        // Drops the tones recorded before the first step, which would otherwise be counted as that
        // step's own.
        newTones();
        for (const Step& step : steps) {
            if (step.media) {
                controller().onMediaState(nullptr, step.info);
            } else {
                controller().onCallState(nullptr, step.info);
            }
            // Tones reach the engine on the worker's thread, so they are compared only once the
            // queue has run. The re-INVITE this posts is recorded as well, but newTones() filters
            // it out by symbol.
            drainWorker();
            EXPECT_EQ(newTones(), step.tones) << step.what;
            EXPECT_EQ(scope().read(isOneIncoming), step.incoming) << step.what;
            EXPECT_EQ(scope().read(isOneCallActiveProvider), step.active) << step.what;
        }
    }

private:
    // Counts tone requests, not recorded calls, so other engine operations do not shift it.
    std::size_t tonesSeen_ = 0;
};

// Fields not set here keep their defaults. The bookkeeping hub looks at the role only while the
// call's stored state is still disconnected, so it is the first callback of an id that decides
// between outgoing and incoming.
telvox::CallInfo callInfo(int id, PjsipRoleE role, telvox::PjsipInvState state) {
    telvox::CallInfo info;
    info.id = id;
    info.role = role;
    info.state = state;
    return info;
}
telvox::CallInfo outgoing(int id, telvox::PjsipInvState state) {
    return callInfo(id, PjsipRoleE::pjsipRoleUac, state);
}
telvox::CallInfo incoming(int id, telvox::PjsipInvState state) {
    return callInfo(id, PjsipRoleE::pjsipRoleUas, state);
}
// Works on a copy and keeps the call's state, so a media step can carry any state together with
// its one audio stream.
telvox::CallInfo withMedia(telvox::CallInfo info, telvox::PjsuaCallMediaStatus status) {
    info.media = {audio(status)};
    return info;
}

// The order matters, since whole vectors are compared: a call-state step posts the beeps request
// first, then the ringing one.
const std::vector<std::string> silence = {"beeps off", "ringing off"};

TEST_F(CallFlowTest, AnOutgoingCallRingsBackUntilItsAudioTurnsActive) {
    using enum telvox::PjsuaCallMediaStatus;
    // The early state alone does not settle the tone: at "180" it asks for beeps, but after active
    // media the same state asks for silence. Call 2 shows that this memory does not outlast call
    // 1, as it beeps again. Its last row is a media callback, so the active flag stays false
    // although the info it carries says confirmed.
    run({
        {"placed", outgoing(1, pjsipInvStateCalling), false, {"beeps on", "ringing off"}},
        {"180", outgoing(1, pjsipInvStateEarly), false, {"beeps on", "ringing off"}},
        {"early media not yet flowing", withMedia(outgoing(1, pjsipInvStateEarly), pjsuaCallMediaNone), true, {}},
        {"early media flowing", withMedia(outgoing(1, pjsipInvStateEarly), pjsuaCallMediaActive), true, {"beeps off"}},
        {"183 after the early media", outgoing(1, pjsipInvStateEarly), false, silence},
        {"answered", outgoing(1, pjsipInvStateConfirmed), false, silence, false, true},
        {"ended", outgoing(1, pjsipInvStateDisconnected), false, silence},
        {"the next call", outgoing(2, pjsipInvStateCalling), false, {"beeps on", "ringing off"}},
        {"answered without early media",
         withMedia(outgoing(2, pjsipInvStateConfirmed), pjsuaCallMediaActive),
         true,
         {"beeps off"}},
    });
    EXPECT_EQ(scope().read(callMediaStateProvider(2)).audio->status, pjsuaCallMediaActive);
}

TEST_F(CallFlowTest, AnIncomingCallRingsAndMarksItselfUntilItIsAnswered) {
    // Connecting still counts as ringing; the flag moves from incoming to active only at
    // confirmed. With two calls the flags are independent: when call 3 ends, active drops while
    // call 4 keeps the ringing on.
    run({
        {"offered", incoming(3, pjsipInvStateIncoming), false, {"beeps off", "ringing on"}, true},
        {"180 sent", incoming(3, pjsipInvStateEarly), false, {"beeps off", "ringing on"}, true},
        {"answered", incoming(3, pjsipInvStateConnecting), false, {"beeps off", "ringing on"}, true},
        {"confirmed", incoming(3, pjsipInvStateConfirmed), false, silence, false, true},
        {"a second call while talking",
         incoming(4, pjsipInvStateIncoming),
         false,
         {"beeps off", "ringing on"},
         true,
         true},
        {"the first ends", incoming(3, pjsipInvStateDisconnected), false, {"beeps off", "ringing on"}, true},
        {"the second is given up", incoming(4, pjsipInvStateDisconnected), false, silence},
    });
}

TEST_F(CallFlowTest, WhileBusyANewIncomingCallIsEndedAtEarlyAndNeverReachesTheRules) {
    window.books().presence_ = preloadedStatuses()[0];
    // Call 5 has to be ringing before the presence turns busy, which is why the steps are split
    // over two runs.
    run({{"rang before do-not-disturb", incoming(5, pjsipInvStateIncoming), false, {"beeps off", "ringing on"}, true}});
    window.books().presence_ = preloadedStatuses()[3];
    // Guards the choice by index: if the preloaded statuses were reordered, the steps below would
    // test another presence.
    ASSERT_EQ(window.books().presence_->statusText, "busy");
    // The incoming flag in call 6's rows comes from call 5, which is still ringing; call 6 itself
    // adds no tone request.
    run({
        {"a new call is offered", incoming(6, pjsipInvStateIncoming), false, {}, true},
        {"and refused at early", incoming(6, pjsipInvStateEarly), false, {}, true},
        {"and ends", incoming(6, pjsipInvStateDisconnected), false, {}, true},
        {"the call that rang before is answered", incoming(5, pjsipInvStateConfirmed), false, silence, false, true},
        {"an outgoing call goes on",
         outgoing(7, pjsipInvStateCalling),
         false,
         {"beeps on", "ringing off"},
         false,
         true},
    });
    std::vector<int> ruled;
    for (const auto& change : window.books().changes) ruled.push_back(change.id);
    // Call 5 appears twice, for incoming and confirmed, and call 7 once, for calling. None of call
    // 6's three callbacks is there.
    EXPECT_THAT(ruled, testing::ElementsAre(5, 5, 7));
    EXPECT_EQ(fake::calls(symbolOf("Call_hangup__CallOpParam")).size(), 1u) << "one hang-up, at early";
}

}  // namespace
}  // namespace corvala
