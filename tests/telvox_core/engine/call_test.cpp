/*
 * Follows calls through the engine from the first INVITE to the end, with sipp playing the other
 * party and an RTP sink receiving the sound. A test places a call or lets sipp call in, then waits
 * for state and media events of that call's id before taking the next step. The recorded history
 * is then compared with the expected states and codes. Hold, mute, digits and loss concealment are
 * checked by their effect on events, stream or wire. Most waits are needed, because a request made
 * in too early a state would have a different outcome.
 */
#include <gtest/gtest.h>
#include <mediastreamer2/mediastream.h>

#include <map>

#include <map>
#include <optional>
#include <string>

#include "telvox_core/engine/null_sound_card.h"
#include "tests/support/kamailio.h"
#include "tests/support/rtp_sink.h"
#include "tests/support/sipp.h"
#include "tests/telvox_core/engine/engine_fixture.h"

namespace telvox_core::engine::testing {
namespace {

using Kind = EventRecorder::Kind;
using test_support::Kamailio;
using test_support::RtpSink;
using test_support::Sipp;

class CallTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        start(*engine_, events_);
    }

    // An account whose requests all go to `sipp`; returns its id.
    int accountFor(const Sipp& sipp) {
        return addAccount(*engine_, unregisteredAccount("101", "127.0.0.1:" + std::to_string(sipp.port())));
    }

    // The id exists before the call is started, so no event of it can come under an id the test
    // does not know.
    int placeCall(int accountId, const std::string& uri) {
        const int id = engine_->createCall(accountId);
        engine_->makeCall(id, uri, engine_->defaultCallOpParam());
        return id;
    }

    std::optional<EventRecorder::Event> nextState(int callId, InvState state,
                                                  std::chrono::milliseconds timeout = EventRecorder::kSafety) {
        return events_.next([=](const EventRecorder::Event& e) {
            return e.kind == Kind::CallState && e.id == callId && e.call.state == state;
        }, timeout);
    }

    std::optional<EventRecorder::Event> nextMedia(int callId, CallMediaStatus status) {
        return events_.next([=](const EventRecorder::Event& e) {
            // A call may report an empty media list, so this is checked before the first entry is
            // read.
            return e.kind == Kind::MediaState && e.id == callId && !e.call.media.empty() && e.call.media[0].status == status;
        });
    }

    // The engine makes the id of an incoming call, so the search goes by state alone and the
    // caller takes the id from the event.
    std::optional<EventRecorder::Event> nextIncoming() {
        return events_.next([](const EventRecorder::Event& e) {
            return e.kind == Kind::CallState && e.call.state == InvState::Incoming;
        });
    }

    // Pairs the state with the last status code over the call's whole history. Comparing the full
    // list also catches a state that is missing, doubled or out of order.
    std::vector<std::pair<uint32_t, uint32_t>> statesOf(int callId) const {
        std::vector<std::pair<uint32_t, uint32_t>> states;
        for (const auto& e : events_.callEvents(callId)) states.emplace_back(e.call.state, e.call.lastStatusCode);
        return states;
    }
};

using States = std::vector<std::pair<uint32_t, uint32_t>>;

// The states as plain numbers, the form in which the events carry them.
constexpr uint32_t kCalling = number(InvState::Calling);
constexpr uint32_t kIncoming = number(InvState::Incoming);
constexpr uint32_t kEarly = number(InvState::Early);
constexpr uint32_t kConnecting = number(InvState::Connecting);
constexpr uint32_t kConfirmed = number(InvState::Confirmed);
constexpr uint32_t kDisconnected = number(InvState::Disconnected);

TEST_F(CallTest, AnOutgoingCallGoesThroughPjsuaStatesAndEndsOnEitherSidesBye) {
    for (const bool theyHangUp : {true, false}) {
        RtpSink media;
        Sipp peer(Sipp::Options(theyHangUp ? "uas_answer_bye" : "uas_answer").pause(300).key("rtp_port", std::to_string(media.port())));
        const int account = accountFor(peer);
        const int call = placeCall(account, "sip:102@127.0.0.1");
        ASSERT_TRUE(nextState(call, InvState::Confirmed));
        // In the other round the test leaves the call alone and the scenario sends the BYE.
        if (!theyHangUp) engine_->hangup(call, engine_->defaultCallOpParam());
        auto ended = nextState(call, InvState::Disconnected);
        ASSERT_TRUE(ended);
        EXPECT_EQ(ended->call.lastReason, "OK");
        // This is how PJSIP itself spells the name of the state.
        EXPECT_EQ(ended->call.stateText, "DISCONNCTD");
        EXPECT_EQ(ended->call.role, Role::Uac);
        // The code is 0 until an answer comes. The two provisional answers, 180 and 183, give an
        // EARLY event each, and the 200 gives CONNECTING and then CONFIRMED. The last code stays
        // 200 whichever side hangs up.
        const States expected = {{kCalling, 0}, {kEarly, 180}, {kEarly, 183}, {kConnecting, 200}, {kConfirmed, 200}, {kDisconnected, 200}};
        EXPECT_EQ(statesOf(call), expected) << (theyHangUp ? "their BYE" : "our BYE");
        EXPECT_TRUE(peer.passed()) << peer.output();
        EXPECT_EQ(engine_->invite(call), "") << "an outgoing call has no received INVITE";
    }
}

TEST_F(CallTest, RefusedCallsReportTheCodeInPjsuasTable) {
    struct Case {
        const char* code;
        const char* reason;
        uint32_t reported;
    };
    // 486 and 603 are reported as received. 429 is outside the table and becomes 400, while its
    // reason text stays the server's own.
    const Case cases[] = {{"486", "Busy Here", 486}, {"429", "Too Many Requests", 400}, {"603", "Decline", 603}};
    for (const Case& c : cases) {
        Sipp peer(Sipp::Options("uas_reject").fill("code", c.code).fill("reason", c.reason));
        const int call = placeCall(accountFor(peer), "sip:102@127.0.0.1");
        auto ended = nextState(call, InvState::Disconnected);
        ASSERT_TRUE(ended) << c.code;
        EXPECT_EQ(ended->call.lastStatusCode, c.reported) << c.code;
        EXPECT_EQ(ended->call.lastReason, c.reason) << c.code;
        EXPECT_TRUE(peer.passed()) << peer.output();
    }
}

TEST_F(CallTest, CancellingARingingCallReports487) {
    Sipp peer(Sipp::Options("uas_ring"));
    const int call = placeCall(accountFor(peer), "sip:102@127.0.0.1");
    // SIP allows a CANCEL only after a provisional answer, so the test waits until the phone at
    // the other end rings.
    ASSERT_TRUE(nextState(call, InvState::Early));
    engine_->hangup(call, engine_->defaultCallOpParam());
    auto ended = nextState(call, InvState::Disconnected);
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->call.lastStatusCode, 487u);
    // The call was never connected, so no talking time may be counted, however long it rang.
    EXPECT_EQ(ended->call.connectDuration, (TimeVal{0, 0}));
    EXPECT_TRUE(peer.passed()) << peer.output();
}

TEST_F(CallTest, AnUnansweredInviteEndsWith408) {
    // The INVITE transaction gives up after 64 T1: 32 s with SIP's 500 ms,
    // 3.2 s with this one.
    engine_->setTimerT1(std::chrono::milliseconds(50));
    Sipp peer(Sipp::Options("uas_silent"));
    const int call = placeCall(accountFor(peer), "sip:102@127.0.0.1");
    auto ended = nextState(call, InvState::Disconnected);
    ASSERT_TRUE(ended);
    // The peer sends nothing, so both the code and the reason come from the engine's side.
    EXPECT_EQ(ended->call.lastStatusCode, 408u);
    EXPECT_EQ(ended->call.lastReason, "Request Timeout");
}

// Over UDP the call comes straight to the engine's port. Over TCP it comes
// through the registrar, over the connection the engine opened to register
// there (it takes no other), in as many reads as the stream needs.
TEST_F(CallTest, AnIncomingCallRingsIsAnsweredAndKeepsItsInviteText) {
    for (const bool tcp : {false, true}) {
        // Filled in the TCP round only. It is declared inside the loop but outside the if, so the
        // registrar lives until that round's call has ended.
        std::optional<Kamailio> registrar;
        std::string pbxAddress = "127.0.0.1:" + std::to_string(engine_->listeningPort("udp"));
        if (tcp) {
            registrar.emplace("registrar.cfg", std::map<std::string, std::string>{{"PASSWORD", kPassword}});
            const int account = addAccount(*engine_, accountAt("101", registrar->address() + ";transport=tcp"));
            // The registrar can pass the call on only when it knows the engine's connection, so
            // the caller must not start before this.
            ASSERT_TRUE(events_.next([account](const EventRecorder::Event& e) {
                return e.kind == Kind::RegState && e.id == account && e.reg.code == 200;
            })) << "not registered over TCP";
            pbxAddress = registrar->address();
        }
        RtpSink media;
        Sipp::Options options = Sipp::Options("uac_call").to(pbxAddress).pause(300).key("rtp_port", std::to_string(media.port()));
        if (tcp) options.tcp();
        Sipp caller(options);
        auto incoming = nextIncoming();
        ASSERT_TRUE(incoming) << (tcp ? "tcp" : "udp");
        const int call = incoming->id;
        EXPECT_EQ(incoming->call.role, Role::Uas);
        // Reached without a call to answer: the engine sends the 180 by itself.
        ASSERT_TRUE(nextState(call, InvState::Early));

        const std::string invite = engine_->invite(call);
        EXPECT_EQ(invite.rfind("INVITE sip:101@127.0.0.1:", 0), 0u) << invite;
        // The first entry spans four headers, so their order and the absence of anything between
        // them are checked too. The others hold quotes, a semicolon, a bar and a dollar sign,
        // which have to survive as they were sent.
        for (const char* line : {"\r\nX-AftercallTime: 30\r\nX-AutobreakTime: 15\r\nX-CallGroupId: 5\r\nX-CallType: ACD\r\n",
                                 "\r\nX-Greeting: \"Hello; it's the queue\"\r\n",
                                 "\r\nX-RefUrl: <https://pbx.example/card?session_id=a1b2c3|7&name=$name>\r\n"}) {
            EXPECT_NE(invite.find(line), std::string::npos) << line << " missing from\n" << invite;
        }

        CallOpParam answer = engine_->defaultCallOpParam();
        answer.statusCode = 200;
        engine_->answer(call, answer);
        ASSERT_TRUE(nextState(call, InvState::Confirmed));
        // The test does not hang up here; the caller's scenario ends the call after its pause.
        auto ended = nextState(call, InvState::Disconnected);
        ASSERT_TRUE(ended);
        EXPECT_EQ(ended->call.lastStatusCode, 200u);
        // Unlike an outgoing call, this one begins with INCOMING and has a single EARLY, for the
        // engine's own 180.
        const States expected = {{kIncoming, 0}, {kEarly, 180}, {kConnecting, 200}, {kConfirmed, 200}, {kDisconnected, 200}};
        EXPECT_EQ(statesOf(call), expected);
        EXPECT_TRUE(caller.passed()) << caller.output();
    }
}

TEST_F(CallTest, HangingUpARingingIncomingCallDeclinesIt) {
    RtpSink media;
    Sipp caller(Sipp::Options("uac_declined").to("127.0.0.1:" + std::to_string(engine_->listeningPort("udp")))
                    .key("rtp_port", std::to_string(media.port())));
    auto incoming = nextIncoming();
    ASSERT_TRUE(incoming);
    ASSERT_TRUE(nextState(incoming->id, InvState::Early));
    // The same hangup call as for a running call, but before an answer it becomes a refusal with
    // 603 and not a BYE.
    engine_->hangup(incoming->id, engine_->defaultCallOpParam());
    auto ended = nextState(incoming->id, InvState::Disconnected);
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->call.lastStatusCode, 603u);
    EXPECT_EQ(ended->call.lastReason, "Decline");
    EXPECT_TRUE(caller.passed()) << caller.output();
}

TEST_F(CallTest, HoldSendsSendonlyAndResumeSendrecv) {
    RtpSink media;
    Sipp peer(Sipp::Options("uas_hold").key("rtp_port", std::to_string(media.port())));
    const int call = placeCall(accountFor(peer), "sip:102@127.0.0.1");
    // The call has to be running before it can be held.
    ASSERT_TRUE(nextState(call, InvState::Confirmed));
    engine_->setHold(call, engine_->defaultCallOpParam());
    auto held = nextMedia(call, CallMediaStatus::LocalHold);
    ASSERT_TRUE(held);
    // On hold the engine still sends but does not receive, which is what sendonly says in the
    // offer.
    EXPECT_EQ(held->call.media[0].dir, MediaDir::Encoding);

    CallOpParam unhold = engine_->defaultCallOpParam();
    // There is no separate method for resuming: it is a reinvite with this flag set.
    unhold.opt.flag = kCallFlagUnhold;
    engine_->reinvite(call, unhold);
    auto resumed = events_.next([&](const EventRecorder::Event& e) {
        // The media was already active before the hold, so only an event later than the hold
        // proves that the call was resumed.
        return e.kind == Kind::MediaState && e.id == call && e.seq > held->seq && e.call.media[0].status == CallMediaStatus::Active;
    });
    ASSERT_TRUE(resumed);
    EXPECT_EQ(resumed->call.media[0].dir, MediaDir::EncodingDecoding);
    engine_->hangup(call, engine_->defaultCallOpParam());
    EXPECT_TRUE(peer.passed()) << peer.output();

    const std::string wire = peer.messages();
    // Finds the last INVITE, the one that resumes the call. The search below starts from there,
    // because the earlier offer that put the call on hold has a sendonly of its own.
    const size_t resume = wire.rfind("INVITE sip:");
    ASSERT_NE(resume, std::string::npos);
    EXPECT_EQ(wire.find("a=sendonly", resume), std::string::npos) << "the resuming offer still holds";
}

// liblinphone holds only a call whose media runs. Whoever asked learns of a
// hold that did not happen from the call's media, reported as it stayed:
// none while the call rings, running after the far end refused the hold.
TEST_F(CallTest, AHoldThatDidNotHappenReportsTheMediaAsItStayed) {
    struct Case {
        const char* scenario;
        bool answered;
        CallMediaStatus stayed;
    };
    const Case cases[] = {{"uas_ring", false, CallMediaStatus::None}, {"uas_hold_refused", true, CallMediaStatus::Active}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        RtpSink media;
        Sipp peer(Sipp::Options(c.scenario).key("rtp_port", std::to_string(media.port())));
        const int call = placeCall(accountFor(peer), "sip:102@127.0.0.1");
        // The starting point differs: running media for the answered call, ringing for the other.
        // Its sequence number then separates the report caused by setHold from earlier media
        // events.
        const auto asked = c.answered ? nextMedia(call, CallMediaStatus::Active) : nextState(call, InvState::Early);
        ASSERT_TRUE(asked);
        engine_->setHold(call, engine_->defaultCallOpParam());
        const auto reported = events_.next([&](const EventRecorder::Event& e) {
            return e.kind == Kind::MediaState && e.id == call && e.seq > asked->seq;
        });
        ASSERT_TRUE(reported);
        // For the ringing call the status is None, for the refused hold Active. LocalHold in
        // either case would claim a hold that did not take place.
        EXPECT_EQ(reported->call.media[0].status, c.stayed);
        engine_->hangup(call, engine_->defaultCallOpParam());
        EXPECT_TRUE(nextState(call, InvState::Disconnected));
        EXPECT_TRUE(peer.passed()) << peer.output();
    }
}

// Packet-loss concealment is a feature of each call's audio stream, given
// as the stream starts; liblinphone's names of features miss the flow control.
TEST_F(CallTest, ConcealmentFollowsTheSwitchFromTheNextCallAndTheOtherFeaturesStay) {
    // Kept across both rounds, because the features are compared with each other after the calls
    // have ended.
    std::map<bool, uint32_t> features;
    for (const bool conceal : {false, true}) {
        SCOPED_TRACE(conceal);
        engine_->setPlc(conceal);
        RtpSink media;
        Sipp peer(Sipp::Options("uas_answer").key("rtp_port", std::to_string(media.port())));
        const int call = placeCall(accountFor(peer), "sip:102@127.0.0.1");
        ASSERT_TRUE(nextState(call, InvState::Confirmed));
        // Read while the call is up, since the features belong to its audio stream.
        features[conceal] = engine_->audioStreamFeatures(call);
        engine_->hangup(call, engine_->defaultCallOpParam());
        EXPECT_TRUE(nextState(call, InvState::Disconnected));
        EXPECT_TRUE(peer.passed()) << peer.output();
    }
    EXPECT_NE(features[true] & AUDIO_STREAM_FEATURE_PLC, 0u);
    EXPECT_EQ(features[false] & AUDIO_STREAM_FEATURE_PLC, 0u);
    // Set on both sides of the comparison, so a difference in flow control does not count.
    constexpr uint32_t unnamed = AUDIO_STREAM_FEATURE_FLOW_CONTROL;
    // The two calls may differ in the concealment bit alone. If that bit were 8 and the first call
    // had 5, the second would have to have 13.
    EXPECT_EQ(features[false] | AUDIO_STREAM_FEATURE_PLC | unnamed, features[true] | unnamed);
}

TEST_F(CallTest, MuteSilencesOurAudioAndDigitsReachThePeer) {
    RtpSink media;
    Sipp peer(Sipp::Options("uas_answer").key("rtp_port", std::to_string(media.port())));
    const int call = placeCall(accountFor(peer), "sip:102@127.0.0.1");
    ASSERT_TRUE(nextState(call, InvState::Confirmed));
    // Loud is above 2000 and silent below 200. The gap between them keeps a weak remainder from
    // counting as either.
    auto loud = [](const RtpSink::Heard& h) { return h.lastAudioPeak > 2000; };
    // Has to hold before muting: if no tone came through in the first place, the silence
    // afterwards would prove nothing.
    ASSERT_TRUE(media.waitFor(loud)) << "no tone from the null microphone";
    engine_->mute(call, true);
    EXPECT_TRUE(media.waitFor([](const RtpSink::Heard& h) { return h.lastAudioPeak < 200; })) << media.heard().lastAudioPeak;
    engine_->mute(call, false);
    EXPECT_TRUE(media.waitFor(loud));
    for (const char* key : {"1", "2", "#"}) engine_->dialDtmf(call, key);  // pressed faster than digits are sent
    // The whole string must match, so a digit that is lost, repeated or out of order fails the
    // test.
    EXPECT_TRUE(media.waitFor([](const RtpSink::Heard& h) { return h.digits == "12#"; })) << media.heard().digits;
    engine_->hangup(call, engine_->defaultCallOpParam());
    EXPECT_TRUE(peer.passed()) << peer.output();
}

TEST_F(CallTest, TwoCallsRunTogetherWithIdsThatAreNeverReused) {
    RtpSink media;
    Sipp peer(Sipp::Options("uas_answer").times(2).key("rtp_port", std::to_string(media.port())));
    const int account = accountFor(peer);
    const int first = placeCall(account, "sip:102@127.0.0.1");
    ASSERT_TRUE(nextState(first, InvState::Confirmed));
    const int second = placeCall(account, "sip:103@127.0.0.1");
    ASSERT_TRUE(nextState(second, InvState::Confirmed));
    EXPECT_NE(first, second);
    // Goes through what was recorded for both calls: starting the second must not put the first on
    // hold.
    for (const auto& e : events_.all()) {
        if (e.kind != Kind::MediaState) continue;
        EXPECT_FALSE(e.call.media[0].status == CallMediaStatus::LocalHold) << "call " << e.id << " was put on hold";
    }
    engine_->hangupAllCalls();
    ASSERT_TRUE(nextState(first, InvState::Disconnected));
    ASSERT_TRUE(nextState(second, InvState::Disconnected));
    EXPECT_TRUE(peer.passed()) << peer.output();
    // The same on the wire: neither call was offered to the peer as held.
    EXPECT_EQ(peer.messages().find("a=sendonly"), std::string::npos);
    // Both calls are over by now, and still a new one gets a higher id than either, so an ended
    // call's id is not given out again.
    EXPECT_GT(engine_->createCall(account), std::max(first, second));
}

TEST_F(CallTest, ConnectDurationIsMeasuredInMilliseconds) {
    RtpSink media;
    Sipp peer(Sipp::Options("uas_answer_bye").pause(1500).key("rtp_port", std::to_string(media.port())));
    const int call = placeCall(accountFor(peer), "sip:102@127.0.0.1");
    auto confirmed = nextState(call, InvState::Confirmed);
    auto ended = nextState(call, InvState::Disconnected);
    ASSERT_TRUE(confirmed && ended);
    // Seconds and the remaining milliseconds are joined into one number: 1 and 530 give 1530.
    const int64_t ms = ended->call.connectDuration.sec * 1000 + ended->call.connectDuration.msec;
    const auto observed = std::chrono::duration_cast<std::chrono::milliseconds>(ended->at - confirmed->at).count();
    // The peer waits 1500 ms before its BYE; 100 ms of that are allowed for timing. A duration cut
    // to whole seconds would give 1000 and fail.
    EXPECT_GE(ms, 1400) << "the peer talked for 1.5 s";
    EXPECT_NEAR(ms, observed, 50) << "from CONFIRMED to DISCONNECTED, as the events came";
    // The milliseconds are the part below a full second, so 1530 ms must not come as 0 seconds and
    // 1530.
    EXPECT_GE(ended->call.connectDuration.msec, 0);
    EXPECT_LT(ended->call.connectDuration.msec, 1000);
    // The total also includes the time before the answer, so it cannot be shorter than the time
    // connected.
    EXPECT_GE(ended->call.totalDuration.sec * 1000 + ended->call.totalDuration.msec, ms);
}

}  // namespace
}  // namespace telvox_core::engine::testing
