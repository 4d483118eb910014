/*
 * Runs calls between the engine and a baresip process, and a transfer to a sipp target, to see
 * that the engine works with another SIP implementation. connectedCall sets up the call and
 * returns when both sides report it as established. From there a test reads the engine's side from
 * events_ and the other side from baresip's own events. Both directions of the sound are judged by
 * loudness, at the null sound card and at baresip.
 */
#include <gtest/gtest.h>

#include "telvox_core/engine/null_sound_card.h"
#include "tests/support/baresip.h"
#include "tests/support/sipp.h"
#include "tests/telvox_core/engine/engine_fixture.h"

namespace telvox_core::engine::testing {
namespace {

using Kind = EventRecorder::Kind;
using test_support::Baresip;
using test_support::Sipp;

// baresip as the far end: a user agent that shares no code with liblinphone.
class BaresipTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        start(*engine_, events_);
    }

    std::optional<EventRecorder::Event> nextState(int callId, InvState state) {
        return events_.next([=](const EventRecorder::Event& e) {
            return e.kind == Kind::CallState && e.id == callId && e.call.state == state;
        });
    }

    // A call without an account, straight to baresip, which answers at once.
    int connectedCall(Baresip& peer) {
        // The id -1 stands for no account.
        const int call = engine_->createCall(-1);
        engine_->makeCall(call, peer.uri(), engine_->defaultCallOpParam());
        // The function returns a value, so gtest's ASSERT macros, which need a void function,
        // cannot be used here. A failure is recorded and the test goes on.
        EXPECT_TRUE(nextState(call, InvState::Confirmed)) << peer.log();
        EXPECT_TRUE(peer.nextEvent("CALL_ESTABLISHED")) << peer.log();
        return call;
    }
};

TEST_F(BaresipTest, ACallCarriesAudioBothWaysAndDigitsReachBaresip) {
    Baresip peer("300");
    const int call = connectedCall(peer);
    EXPECT_TRUE(NullSoundCard::waitFor(engine_->mediaFactory(), NullSoundCard::kHeadset,
                                       [](const NullSoundCard::Meter& m) { return m.loudSamplesPlayed > 8000; },
                                       std::chrono::seconds(10)))
        << "baresip's tone did not reach the engine's speaker";

    engine_->dialDtmf(call, "19#");
    std::string digits;
    // Digits arrive as one event each and are joined in order, so a lost, doubled or swapped digit
    // makes the string differ from "19#".
    for (int i = 0; i < 3; ++i) {
        auto digit = peer.nextEvent("CALL_DTMF_START");
        ASSERT_TRUE(digit) << "digits so far: " << digits << "\n" << peer.log();
        digits += digit->value("param", "");
    }
    EXPECT_EQ(digits, "19#");

    engine_->hangup(call, engine_->defaultCallOpParam());
    EXPECT_TRUE(nextState(call, InvState::Disconnected));
    ASSERT_TRUE(peer.nextEvent("CALL_CLOSED"));
    // Read after baresip has closed the call.
    EXPECT_GT(peer.loudestHeard(), 2000) << "the engine's tone did not reach baresip";
}

// baresip ends its transfer reports with a bare line feed.
TEST_F(BaresipTest, AFailedTransferReportsTheTargetsReasonAsItStands) {
    Baresip peer("300");
    Sipp target(Sipp::Options("uas_reject").fill("code", "404").fill("reason", "Not Found"));
    const int call = connectedCall(peer);
    engine_->xfer(call, "sip:404@127.0.0.1:" + std::to_string(target.port()), engine_->defaultCallOpParam());
    // Waits for the final report, so earlier news of the transfer's progress is passed over.
    auto failed = events_.next([=](const EventRecorder::Event& e) {
        return e.kind == Kind::TransferStatus && e.id == call && e.transfer.finalNotify;
    });
    ASSERT_TRUE(failed) << peer.log();
    EXPECT_EQ(failed->transfer.statusCode, 404u);
    // An exact comparison, so a line ending left on the reason would fail it.
    EXPECT_EQ(failed->transfer.reason, "Not Found");
    EXPECT_TRUE(target.passed()) << target.output();
    engine_->hangup(call, engine_->defaultCallOpParam());
}

}  // namespace
}  // namespace telvox_core::engine::testing
