/*
 * Drives call transfers through an Engine and judges them by the events its recorder collects and
 * by whether the SIPp peers finished their scenarios. Most tests dial a peer directly on a local
 * port; the last puts three engines behind one registrar and follows the transfer from all three
 * sides. Each test brings its calls to Confirmed first, then starts the transfer and waits for the
 * matching event before it checks results, because the outcome arrives as events and not as a
 * return value.
 */
#include <gtest/gtest.h>

#include "tests/support/kamailio.h"
#include "tests/support/rtp_sink.h"
#include "tests/support/sipp.h"
#include "tests/telvox_core/engine/engine_fixture.h"

namespace telvox_core::engine::testing {
namespace {

using Kind = EventRecorder::Kind;
using test_support::RtpSink;
using test_support::Sipp;

// Matches on both call id and state, since one recorder can hold events of several calls at once,
// as in the attended transfers. An empty result means no such event came, so callers test it as a
// condition.
std::optional<EventRecorder::Event> nextState(EventRecorder& events, int callId, InvState state) {
    return events.next([=](const EventRecorder::Event& e) {
        return e.kind == Kind::CallState && e.id == callId && e.call.state == state;
    });
}

// Places a call without an account, straight to `uri`, and waits for the answer.
int connectedCall(Engine& engine, EventRecorder& events, const std::string& uri) {
    const int call = engine.createCall(-1);
    engine.makeCall(call, uri, engine.defaultCallOpParam());
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning
    // int can't do. After a failure the id is therefore still returned and the test goes on.
    EXPECT_TRUE(nextState(events, call, InvState::Confirmed)) << uri;
    return call;
}

std::string at(int port, const char* user) {
    return std::string("sip:") + user + "@127.0.0.1:" + std::to_string(port);
}

class TransferTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        start(*engine_, events_);
    }

    // Filters the full record, including events that next() has already returned, and keeps their
    // order, so front() is the first report for the call and back() the latest.
    std::vector<OnCallTransferStatusParam> transferReports(int callId) {
        std::vector<OnCallTransferStatusParam> reports;
        for (const auto& e : events_.all()) {
            if (e.kind == Kind::TransferStatus && e.id == callId) reports.push_back(e.transfer);
        }
        return reports;
    }
};

TEST_F(TransferTest, ABlindTransferReportsTryingThenOkAndEndsTheCall) {
    RtpSink media;
    Sipp transferee(Sipp::Options("uas_refer").key("rtp_port", std::to_string(media.port())));
    const int call = connectedCall(*engine_, events_, at(transferee.port(), "102"));
    engine_->xfer(call, "sip:300@127.0.0.1", engine_->defaultCallOpParam());
    // The final report has to be in before the reports are collected below, otherwise the list
    // could end at a provisional one.
    ASSERT_TRUE(events_.next([=](const EventRecorder::Event& e) {
        return e.kind == Kind::TransferStatus && e.id == call && e.transfer.finalNotify;
    }));
    // The test never hangs up: the call has to end as a result of the successful transfer.
    ASSERT_TRUE(nextState(events_, call, InvState::Disconnected));
    EXPECT_TRUE(transferee.passed()) << transferee.output();

    const auto reports = transferReports(call);
    // Two reports are the least that can hold a provisional 100 and a final 200. Stopping here
    // also keeps front() and back() off an empty vector.
    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(reports.front().statusCode, 100u);
    EXPECT_NE(reports.front().reason.find("Trying"), std::string::npos);
    EXPECT_FALSE(reports.front().finalNotify);
    EXPECT_EQ(reports.back().statusCode, 200u);
    EXPECT_EQ(reports.back().reason, "OK");
    EXPECT_TRUE(reports.back().finalNotify);
    // The line ending is part of the search, so a URI with anything added after the host would not
    // match.
    EXPECT_NE(transferee.messages().find("Refer-To: sip:300@127.0.0.1\r\n"), std::string::npos) << transferee.messages();
}

// The outcome comes from the final NOTIFY as the stack parsed it: bytes that
// are not text in any locale (here in one of its headers) change nothing, for
// this transfer or the next one.
TEST_F(TransferTest, AFailedTransferReportsTheFinalNotifysCodeWhateverBytesItCarries) {
    // In UTF-8, 0xe9 opens a three-byte sequence that a space can't continue, and 0xff and 0xfe
    // never occur. The plain round comes second on the same engine, so it would show any harm left
    // behind by the first.
    for (const char* subject : {"caf\xe9 \xff\xfe", "plain"}) {
        SCOPED_TRACE(subject);
        RtpSink media;
        Sipp transferee(Sipp::Options("uas_refer_busy").key("rtp_port", std::to_string(media.port())).key("subject", subject));
        const int call = connectedCall(*engine_, events_, at(transferee.port(), "102"));
        engine_->xfer(call, "sip:300@127.0.0.1", engine_->defaultCallOpParam());
        const auto outcome = events_.next([=](const EventRecorder::Event& e) {
            return e.kind == Kind::TransferStatus && e.id == call && e.transfer.finalNotify;
        });
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->transfer.statusCode, 486u);
        EXPECT_EQ(outcome->transfer.reason, "Busy Here");
        // Unlike after a successful transfer, the call is still up after the 486, so the test ends
        // it itself.
        engine_->hangup(call, engine_->defaultCallOpParam());
        ASSERT_TRUE(nextState(events_, call, InvState::Disconnected));
        EXPECT_TRUE(transferee.passed()) << transferee.output();
    }
}

// The outcome is read only from NOTIFYs of the call's own dialog: one that
// carries the call's Call-ID from outside it says nothing of the transfer.
TEST_F(TransferTest, ANotifyOutsideTheCallsDialogSetsNoOutcome) {
    RtpSink media;
    // The scenario is filled with 200 while the expected outcome is 500, so an engine that took
    // the 200 for the result would fail the status check.
    Sipp transferee(Sipp::Options("uas_refer_refused").key("rtp_port", std::to_string(media.port())).fill("notify_code", "200"));
    const int call = connectedCall(*engine_, events_, at(transferee.port(), "102"));
    engine_->xfer(call, "sip:300@127.0.0.1", engine_->defaultCallOpParam());
    const auto outcome = events_.next([=](const EventRecorder::Event& e) {
        return e.kind == Kind::TransferStatus && e.id == call && e.transfer.finalNotify;
    });
    ASSERT_TRUE(outcome) << transferee.messages();
    EXPECT_EQ(outcome->transfer.statusCode, 500u);
    EXPECT_EQ(outcome->transfer.reason, "Server Internal Error");
    engine_->hangup(call, engine_->defaultCallOpParam());
    ASSERT_TRUE(nextState(events_, call, InvState::Disconnected));
    EXPECT_TRUE(transferee.passed()) << transferee.messages();
}

TEST_F(TransferTest, AnAttendedTransferRefersWithReplaces) {
    RtpSink media;
    Sipp source(Sipp::Options("uas_refer_replaces").key("rtp_port", std::to_string(media.port())));
    Sipp target(Sipp::Options("uas_answer").key("rtp_port", std::to_string(media.port())));
    const int toSource = connectedCall(*engine_, events_, at(source.port(), "102"));
    const int toTarget = connectedCall(*engine_, events_, at(target.port(), "103"));
    // The first call is the one whose peer is referred away, the second the one to be replaced.
    // Only the first is expected to end by itself; the second is hung up below.
    engine_->transfer(toSource, toTarget, engine_->defaultCallOpParam());
    ASSERT_TRUE(nextState(events_, toSource, InvState::Disconnected));
    EXPECT_TRUE(source.passed()) << source.output();
    EXPECT_EQ(transferReports(toSource).back().statusCode, 200u);
    engine_->hangup(toTarget, engine_->defaultCallOpParam());
    EXPECT_TRUE(target.passed()) << target.output();
}

// Three engines registered at one registrar: the transferor hands its first
// party over to its second; the first party follows the REFER and the second
// takes the replacing INVITE.
TEST_F(TransferTest, TheTransferredPartyAndTheTargetLearnOfTheirNewCalls) {
    test_support::Kamailio registrar("registrar.cfg", {{"PASSWORD", kPassword}});
    // The recorder is declared before the engine that is given it. Locals are destroyed in reverse
    // order, so it outlives that engine, and the registrar outlives both engines made here.
    EventRecorder partyEvents;
    Engine party(partyEvents);
    start(party, partyEvents);
    EventRecorder targetEvents;
    Engine target(targetEvents);
    start(target, targetEvents);
    struct Registered {
        // References let the braced list below copy these entries without copying an engine. The
        // entries are const there, but that does not carry through a reference, so the engine can
        // still be changed.
        Engine& engine;
        EventRecorder& events;
        const char* user;
    };
    for (const Registered& r : {Registered{*engine_, events_, "101"}, Registered{party, partyEvents, "102"},
                                Registered{target, targetEvents, "103"}}) {
        const int account = addAccount(r.engine, accountAt(r.user, registrar.address()));
        ASSERT_EQ(nextRegistration(r.events, account)->reg.code, 200u) << r.user;
    }
    // Matches any incoming call, as the answering side can't know its id beforehand. Returns that
    // id, or -1 after a recorded failure if no call came.
    auto answerNext = [](Engine& engine, EventRecorder& events) {
        auto incoming = events.next([](const EventRecorder::Event& e) {
            return e.kind == Kind::CallState && e.call.state == InvState::Incoming;
        });
        EXPECT_TRUE(incoming);
        if (incoming) engine.answer(incoming->id, engine.defaultCallOpParam());
        return incoming ? incoming->id : -1;
    };

    const int toParty = engine_->createCall(0);
    engine_->makeCall(toParty, "sip:102@127.0.0.1", engine_->defaultCallOpParam());
    const int partyCall = answerNext(party, partyEvents);
    ASSERT_TRUE(nextState(events_, toParty, InvState::Confirmed));
    const int toTarget = engine_->createCall(0);
    engine_->makeCall(toTarget, "sip:103@127.0.0.1", engine_->defaultCallOpParam());
    const int targetCall = answerNext(target, targetEvents);
    ASSERT_TRUE(nextState(events_, toTarget, InvState::Confirmed));
    // The answering side has its own view of each call and is confirmed only when the ACK reaches
    // it, so the callers' Confirmed above does not cover it. All four ends must be up before the
    // transfer.
    ASSERT_TRUE(nextState(partyEvents, partyCall, InvState::Confirmed));
    ASSERT_TRUE(nextState(targetEvents, targetCall, InvState::Confirmed));

    engine_->transfer(toParty, toTarget, engine_->defaultCallOpParam());

    auto transferring = partyEvents.next(Kind::TransferringCall);
    ASSERT_TRUE(transferring);
    // These events carry two calls: call.id is the existing one, and the event's own id is the new
    // one that takes its place.
    EXPECT_EQ(transferring->call.id, partyCall);
    EXPECT_NE(transferring->id, partyCall);
    auto replaced = targetEvents.next(Kind::ReplacedCall);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->call.id, targetCall);
    EXPECT_TRUE(nextState(targetEvents, replaced->id, InvState::Confirmed));
    EXPECT_TRUE(nextState(partyEvents, transferring->id, InvState::Confirmed));
    EXPECT_TRUE(nextState(events_, toParty, InvState::Disconnected));
    EXPECT_TRUE(nextState(events_, toTarget, InvState::Disconnected));
    EXPECT_TRUE(nextState(targetEvents, targetCall, InvState::Disconnected));
    // The transferor's calls are over by now; what remains is the new call between party and
    // target, ended from the party's side.
    party.hangupAllCalls();
}

}  // namespace
}  // namespace telvox_core::engine::testing
