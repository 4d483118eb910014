// The SIP client without screens: the binding loads the real core the way the
// installed app does, the SIP worker starts the engine, and the account
// registers, places, answers, holds, resumes, transfers and ends calls
// against kamailio and sipp. Every engine event must reach the main thread,
// in the order the engine reported it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "telvox/app_controller_interface.h"
#include "telvox/errors.h"
#include "telvox/library_context.h"
#include "telvox/pjproject_binds/call.h"
#include "tests/support/event_loop.h"
#include "tests/support/kamailio.h"
#include "tests/support/loopback_network.h"
#include "tests/support/rtp_sink.h"
#include "tests/support/sipp.h"

using namespace telvox;
using test_support::Kamailio;
using test_support::RtpSink;
using test_support::Sipp;
using test_support::awaitTask;
using test_support::waitUntil;

namespace {

// Handed to the registrar's configuration. The account document in the test spells the same value
// out in its authCreds, so the two must be changed together or registration fails.
constexpr const char* kPassword = "s3cret";

using State = PjsipInvState;
using Media = PjsuaCallMediaStatus;

// What the client saw, in the order it saw it.
struct Seen {
    // One record type serves all four kinds, and fields that a kind does not fill keep their
    // defaults. A registration, for example, has callId -1.
    enum class Kind { Registration, CallState, MediaState, Transfer };
    Kind kind = Kind::Registration;
    int32_t callId = -1;
    State state = State::pjsipInvStateNull;
    Media media = Media::pjsuaCallMediaNone;
    PjsipStatusCode code = PjsipStatusCode::pjsipScNull;
    std::string reason{};
    bool final = false;
    // Filled in by add(), so the callbacks do not have to name it.
    std::thread::id thread{};
};

class HeadlessClient final : public AppControllerInterface {
public:
    // Has no lock: events are added on the main thread, the one that also reads them while
    // waiting. The last check of the long test verifies this.
    std::vector<Seen> seen;

    void onRegState(const OnRegStateParam& param, const std::shared_ptr<Account>&, const AccountInfo&) override {
        add({.kind = Seen::Kind::Registration, .code = param.code, .reason = param.reason});
    }
    void onCallState(const std::shared_ptr<Call>&, const CallInfo& info) override {
        add({.kind = Seen::Kind::CallState, .callId = info.id, .state = info.state, .code = info.lastStatusCode});
    }
    void onMediaState(const std::shared_ptr<Call>&, const CallInfo& info) override {
        // Only the first media stream is recorded. at() throws when the call has none, so an empty
        // list is not read out of bounds.
        add({.kind = Seen::Kind::MediaState, .callId = info.id, .media = info.media.at(0).status});
    }
    void onCallTransferStatus(const CallInfo& info, const OnCallTransferStatusParam& param) override {
        add({.kind = Seen::Kind::Transfer, .callId = info.id, .code = param.statusCode, .reason = param.reason,
             .final = param.finalNotify});
    }
    // These events leave no trace in seen, so they can neither satisfy a wait nor disturb the
    // sequences compared at the end.
    void onVideoFormatChanged(int32_t, const MediaFmtChangedEvent&) override {}
    void onBuddyStateChange(const BuddyInfo&) override {}
    void onBuddyNotify(const BuddyInfo&, const OnBuddyNotifyParam&) override {}
    void newTransferringCall(const CallInfo&, const std::shared_ptr<Call>&) override {}
    void newReplacedCall(const CallInfo&, const std::shared_ptr<Call>&) override {}
    void onCallMediaTransportState(const CallInfo&, const OnCallMediaTransportStateParam&) override {}
    void onInstantMessage(const OnInstantMessageParam&) override {}

    // The state counts only for CallState events. For the other kinds the argument is ignored, and
    // any event of that kind with the right call id is enough.
    bool saw(Seen::Kind kind, int32_t callId, State state) const {
        for (const auto& s : seen) {
            if (s.kind == kind && s.callId == callId && (kind != Seen::Kind::CallState || s.state == state)) return true;
        }
        return false;
    }
    bool sawState(int32_t callId, State state) const { return saw(Seen::Kind::CallState, callId, state); }
    // Media events need a search of their own, because saw() does not compare the media status.
    bool sawMedia(int32_t callId, Media media) const {
        for (const auto& s : seen) {
            if (s.kind == Seen::Kind::MediaState && s.callId == callId && s.media == media) return true;
        }
        return false;
    }
    // The newest call the engine reported; -1 before any.
    int32_t lastCall() const {
        // Searches from the end and skips other kinds, so a media or transfer event that came
        // later does not hide the newest call state.
        for (auto it = seen.rbegin(); it != seen.rend(); ++it) {
            if (it->kind == Seen::Kind::CallState) return it->callId;
        }
        return -1;
    }
    // Keeps repeats and order, which lets a test compare a call's whole history instead of asking
    // whether one state occurred.
    std::vector<std::pair<State, PjsipStatusCode>> statesOf(int32_t callId) const {
        std::vector<std::pair<State, PjsipStatusCode>> states;
        for (const auto& s : seen) {
            if (s.kind == Seen::Kind::CallState && s.callId == callId) states.emplace_back(s.state, s.code);
        }
        return states;
    }
    // Repeats are kept here too; a caller that does not care about them has to collapse them.
    std::vector<Media> mediaOf(int32_t callId) const {
        std::vector<Media> media;
        for (const auto& s : seen) {
            if (s.kind == Seen::Kind::MediaState && s.callId == callId) media.push_back(s.media);
        }
        return media;
    }

private:
    // Takes the thread id inside the callback, where it is still the id of the thread that
    // delivered the event.
    void add(Seen event) {
        event.thread = std::this_thread::get_id();
        seen.push_back(std::move(event));
    }
};

using States = std::vector<std::pair<State, PjsipStatusCode>>;

class HeadlessClientTest : public testing::Test {
protected:
    // Runs once, before the first test of the suite starts a server or opens a port.
    static void SetUpTestSuite() { test_support::enterLoopbackNetwork(); }

    void TearDown() override {
        // The client goes first, while the library context it works through is still open; the
        // context is closed after it.
        client.reset();
        LibraryContext::close();
    }

    // A call placed to `sipp` through the registrar; its id once the engine reported it.
    int32_t place(const Sipp& sipp, const char* user) {
        // The new call is recognised by its id differing from the last one reported: with 0
        // before, the wait ends at the first call state that carries another id. If none arrives,
        // the expectation fails and the old id is returned, since EXPECT_TRUE does not stop the
        // function.
        const int32_t before = client->lastCall();
        client->makeCall(std::string("sip:") + user + "@127.0.0.1:" + std::to_string(sipp.port()));
        EXPECT_TRUE(waitUntil([&] { return client->lastCall() != before; }));
        return client->lastCall();
    }

    // Built together with the fixture, on the thread that runs the test, which is the thread its
    // events are later checked against.
    std::unique_ptr<HeadlessClient> client = std::make_unique<HeadlessClient>();
};

TEST_F(HeadlessClientTest, RegistersCallsAnswersHoldsTransfersAndHearsEveryEventOnItsMainThread) {
    // Declared before the account registers and kept to the end of the test, because the calls are
    // routed through it.
    Kamailio registrar("registrar.cfg", {{"PASSWORD", kPassword}});
    // Each step is awaited before the next: the task executor has to be there before the endpoint
    // is configured, and the endpoint before an account can register.
    awaitTask(client->initTaskExecutor());
    awaitTask(client->configureEndpoint(R"({"EpConfig": {"UaConfig": {"userAgent": "corvala-windows-0.1.0"},
        "LogConfig": {"level": 0}, "CoreConfig": {"audioDevices": "null"}}})"));
    // The raw string is cut open twice to insert the registrar's address, once for registering and
    // once as the proxy that outgoing requests pass through.
    client->registerAccount(R"({"AccountConfig": {"idUri": "sip:101@127.0.0.1",
        "AccountRegConfig": {"registrarUri": "sip:)" + registrar.address() + R"(", "timeoutSec": 300},
        "AccountSipConfig": {"proxies": ["sip:)" + registrar.address() + R"("],
            "authCreds": [{"scheme": "digest", "realm": "*", "username": "101", "dataType": 0, "data": "s3cret"}]}}})");
    // Nothing has been called yet, so the first event must be the registration. Its reason is
    // printed if the code is not the accepted one.
    ASSERT_TRUE(waitUntil([&] { return !client->seen.empty(); }));
    EXPECT_EQ(client->seen.front().code, PjsipStatusCode::pjsipScOk) << client->seen.front().reason;

    // One sink serves all three scenarios, which receive its port as rtp_port, so it must outlive
    // every call below.
    RtpSink media;
    const std::string rtpPort = std::to_string(media.port());

    // Placed, held, resumed and ended by us.
    Sipp held(Sipp::Options("uas_hold").key("rtp_port", rtpPort));
    const int32_t first = place(held, "102");
    // Hold is requested only once the call is confirmed, as it changes a session that has to exist
    // first.
    ASSERT_TRUE(waitUntil([&] { return client->sawState(first, State::pjsipInvStateConfirmed); }));
    Call::lookupCall(first)->setHold(Call::defaultCallOpParam());
    ASSERT_TRUE(waitUntil([&] { return client->sawMedia(first, Media::pjsuaCallMediaLocalHold); }));
    client->reinvite(first, 1);
    // The media was already active before the hold, so looking for Active alone would succeed at
    // once. The search starts at the hold: in Active, LocalHold, Active it finds the last entry.
    // Without a hold it starts at the end and finds nothing.
    ASSERT_TRUE(waitUntil([&] {
        const auto media = client->mediaOf(first);
        const auto hold = std::find(media.begin(), media.end(), Media::pjsuaCallMediaLocalHold);
        return std::find(hold, media.end(), Media::pjsuaCallMediaActive) != media.end();
    }));
    client->hangupCall(first);
    // The disconnected state has to be seen before the scenario's result is asked for, so that the
    // call is over by then.
    ASSERT_TRUE(waitUntil([&] { return client->sawState(first, State::pjsipInvStateDisconnected); }));
    EXPECT_TRUE(held.passed()) << held.output();

    // Answered by us, ended by the caller.
    Sipp caller(Sipp::Options("uac_call").to(registrar.address()).pause(300).key("rtp_port", rtpPort));
    // The caller starts this call, so there is no place() to give its id; any call id other than
    // the first one marks it.
    ASSERT_TRUE(waitUntil([&] { return client->lastCall() != first; }));
    const int32_t second = client->lastCall();
    // Waits for the ringing state, so that the answer cannot overtake the engine's handling of the
    // incoming call.
    ASSERT_TRUE(waitUntil([&] { return client->sawState(second, State::pjsipInvStateEarly); }));
    client->answerCall(second);
    ASSERT_TRUE(waitUntil([&] { return client->sawState(second, State::pjsipInvStateDisconnected); }));
    EXPECT_TRUE(caller.passed()) << caller.output();

    // Placed and handed on with a blind transfer.
    Sipp transferee(Sipp::Options("uas_refer").key("rtp_port", rtpPort));
    const int32_t third = place(transferee, "103");
    ASSERT_TRUE(waitUntil([&] { return client->sawState(third, State::pjsipInvStateConfirmed); }));
    Call::lookupCall(third)->xfer("sip:300@127.0.0.1", Call::defaultCallOpParam());
    // The test never hangs this call up; the transfer itself has to bring it to its end.
    ASSERT_TRUE(waitUntil([&] { return client->sawState(third, State::pjsipInvStateDisconnected); }));
    EXPECT_TRUE(transferee.passed()) << transferee.output();

    // The histories below are selected by call id. Had two neighbouring calls shared an id, their
    // events would be mixed into one list.
    EXPECT_NE(first, second);
    EXPECT_NE(second, third);
    using enum PjsipInvState;
    using enum PjsipStatusCode;
    // Early appears twice because the called side sends two provisional answers, ringing and then
    // progress, and each one is reported. The comparison is exact, so a missing, repeated or
    // reordered state fails it.
    EXPECT_EQ(client->statesOf(first), (States{{pjsipInvStateCalling, pjsipScNull}, {pjsipInvStateEarly, pjsipScRinging},
                                               {pjsipInvStateEarly, pjsipScProgress}, {pjsipInvStateConnecting, pjsipScOk},
                                               {pjsipInvStateConfirmed, pjsipScOk}, {pjsipInvStateDisconnected, pjsipScOk}}));
    // The media turns active with the early media and again with the answer, then follows hold and resume.
    auto firstMedia = client->mediaOf(first);
    // Collapses neighbours that are equal: Active, Active, LocalHold, Active becomes Active,
    // LocalHold, Active. The later Active stays because the hold stands between the two.
    firstMedia.erase(std::unique(firstMedia.begin(), firstMedia.end()), firstMedia.end());
    EXPECT_EQ(firstMedia, (std::vector<Media>{Media::pjsuaCallMediaActive, Media::pjsuaCallMediaLocalHold,
                                         Media::pjsuaCallMediaActive}));
    // The incoming call begins with Incoming where the placed one began with Calling, and it has a
    // single Early, for the ringing.
    EXPECT_EQ(client->statesOf(second), (States{{pjsipInvStateIncoming, pjsipScNull}, {pjsipInvStateEarly, pjsipScRinging},
                                                {pjsipInvStateConnecting, pjsipScOk}, {pjsipInvStateConfirmed, pjsipScOk},
                                                {pjsipInvStateDisconnected, pjsipScOk}}));
    std::vector<std::pair<PjsipStatusCode, bool>> transfer;
    for (const auto& s : client->seen) {
        if (s.kind == Seen::Kind::Transfer && s.callId == third) transfer.emplace_back(s.code, s.final);
    }
    // The number of notices in between is left open. Only the first, which is not final, and the
    // last, which is, are fixed.
    ASSERT_GE(transfer.size(), 2u);
    EXPECT_EQ(transfer.front(), std::make_pair(pjsipScTrying, false));
    EXPECT_EQ(transfer.back(), std::make_pair(pjsipScOk, true));
    // Goes through the events of all three calls and the registration, so a single delivery from
    // another thread is enough to fail.
    for (const auto& s : client->seen) EXPECT_EQ(s.thread, std::this_thread::get_id()) << "an event off the main thread";
}

// The core that cannot be loaded (a library of the SIP stack missing or
// broken) says why; the process holds no core to fall back on here.
TEST(CoreLoading, ACoreThatCannotBeLoadedSaysWhy) {
    const std::string missing = "/nonexistent/lib/libtelvox_core.so";
    // A thread of its own, because the library context belongs to the calling thread and this
    // attempt must not touch the main one.
    std::thread([&] {
        try {
            LibraryContext::init(ContextOrigin::main, missing, nullptr);
            ADD_FAILURE() << "a core was found";
        } catch (const EngineError& error) {
            // The first part is the binding's own wording, the rest is the dynamic loader's
            // explanation, which has to be passed on unshortened.
            EXPECT_EQ(std::string(error.what()), "cannot load the SIP engine: " + missing +
                                                     ": cannot open shared object file: No such file or directory");
        } catch (const std::exception& error) {
            // An exception leaving a thread's function would end the whole test process, so other
            // errors are turned into an ordinary failure here.
            ADD_FAILURE() << error.what();
        }
    }).join();
}

}  // namespace
