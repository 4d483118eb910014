// The SIP controller with the real SIP core, as the running program meets
// its peers: kamailio as registrar and proxy, sipp as the far end. The engine
// starts from the shipped documents, registers, places and takes calls with
// their tones and flags, registers again after kamailio restarted, and the
// exit ends the last call and the registration. One engine per process, so
// one story.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include "app/features/calls/state/calls.h"
#include "app/services/sip/sip_state.h"
#include "controller_window.h"
#include "platform/core/console.h"
#include "registered_core.h"
#include "telvox/library_context.h"
#include "tests/support/event_loop.h"
#include "tests/support/kamailio.h"
#include "tests/support/loopback_network.h"
#include "tests/support/mid_flight.h"
#include "tests/support/rtp_sink.h"
#include "tests/support/sipp.h"

namespace corvala {
namespace {

using enum telvox::PjsipInvState;
using test_support::Kamailio;
using test_support::Sipp;
using test_support::waitUntil;

// Runs one controller window against real peers and judges it from several sides: the scope's
// providers, the list of call changes in the bookkeeping hub, the window's log and the verdict of
// each sipp process. The core reports in its own time, so most steps start something and then wait
// for a condition before they assert. Sizes of the change list and the log, taken before a step,
// separate what that step caused from what came earlier. A test starts the engine, registers the
// account and then makes calls, in that order.
class SipSessionTest : public ::testing::Test {
protected:
    // GoogleTest runs this once, before the first fixture of the suite is built, so the window and
    // the peers come into being inside the loopback network.
    static void SetUpTestSuite() { test_support::enterLoopbackNetwork(); }

    // The window goes first and the library context after it. Members are destroyed only after
    // this body has run, so without the explicit reset the window would outlive the context it
    // depends on.
    ~SipSessionTest() override {
        window.reset();
        telvox::LibraryContext::close();
    }

    SipController& controller() { return window->controller(); }
    platform::state::Scope& scope() { return *window->scope; }
    BookkeepingHub& books() { return window->books(); }

    void registerAt(const Kamailio& registrar) { window->registerAccountAt(registrar.address(), kPassword); }

    // The id of the call the rules were last told of, once they were told of one after `seen` changes.
    int nextCall(std::size_t seen) {
        // `seen` has to be taken before the call is placed or expected: with 4 changes known, the
        // wait ends at the fifth. A count taken later could already include the new call's first
        // change, and the wait would then hang on a further one.
        EXPECT_TRUE(waitUntil([&] { return books().changes.size() > seen; }));
        return books().changes.back().id;
    }

    bool reached(int callId, telvox::PjsipInvState state) {
        // The whole history is searched, not just the latest change, so a state the call has
        // already left again still counts as reached.
        return std::ranges::any_of(books().changes, [&](const auto& c) { return c.id == callId && c.state == state; });
    }

    // The tone requests logged since the line at `from`.
    std::vector<std::string> toneLines(std::size_t from) {
        std::vector<std::string> tones;
        for (std::size_t i = from; i < window->log.lines.size(); ++i) {
            // Searching backwards from position 0 can match at the start of the line alone, which
            // makes this a prefix test.
            if (window->log.lines[i].rfind("[D] sip-controller: ring-back ", 0) == 0)
                tones.push_back(window->log.lines[i]);
        }
        return tones;
    }

    store::TempFolder documents;
    Console console;
    // Members are built in the order declared, and this initializer needs the path of `documents`,
    // so the folder must stay above it. The optional lets the destructor end the window before the
    // other members.
    std::optional<ControllerWindow> window{std::in_place, shippedDocumentsIn(documents.path())};
};

TEST_F(SipSessionTest, StartsRegistersPlacesAndTakesCallsAndTheExitEndsTheLastCallAndTheRegistration) {
    // Held by pointer because the registrar is stopped and replaced halfway through the test.
    auto registrar =
        std::make_unique<Kamailio>("registrar.cfg", std::map<std::string, std::string>{{"PASSWORD", kPassword}});
    test_support::RtpSink media;
    const std::string rtpPort = std::to_string(media.port());
    window->boxes->settings().put("outVolume", store::Value(std::int64_t{70}));
    window->boxes->settings().put("inVolume", store::Value(std::int64_t{30}));

    // The engine starts, writes its log into the logs folder and then gets the volumes.
    test_support::awaitTask(controller().initSipCore());
    EXPECT_TRUE(std::filesystem::exists(window->folders.appLogs / "pjsip_core.log"));
    // The end of the start task does not promise that the volumes are set yet, so the test waits
    // for both console lines before it compares their order.
    ASSERT_TRUE(waitUntil([&] { return console.startingWith("setting volume to ").size() == 2; }));
    EXPECT_THAT(console.startingWith("setting volume to "),
                testing::ElementsAre("setting volume to 70", "setting volume to 30"));

    // Each registration result is published, also when it repeats the last.
    std::vector<SipRegStatus> results;
    // Listening begins before the account registers, so the first result cannot slip by and the
    // counts below start from zero.
    const auto listening = scope().listen(sipRegStatusProvider, [&](const std::optional<SipRegStatus>& status) {
        if (status) results.push_back(*status);
    });
    registerAt(*registrar);
    ASSERT_TRUE(waitUntil([&] { return results.size() == 1; }));
    EXPECT_EQ(results[0].param.code, telvox::PjsipStatusCode::pjsipScOk) << results[0].param.reason;
    // The port is read while the registrar still exists. Its successor must listen on the same
    // one, since the account keeps the address it was given.
    const int port = registrar->port();
    // The old registrar is stopped before the new one is built. Assigning directly would start the
    // second while the first still held the port.
    registrar.reset();
    registrar = std::make_unique<Kamailio>(
        "registrar.cfg", std::map<std::string, std::string>{{"PASSWORD", kPassword}, {"PORT", std::to_string(port)}});
    controller().setRegistration(true);
    ASSERT_TRUE(waitUntil([&] { return results.size() == 2; })) << "the REGISTER to the restarted registrar";
    // Both registrations give an equal result, so reaching two entries shows that a repeated
    // result is published too.
    EXPECT_EQ(results[1], results[0]);

    // A call to a number with blanks around it: ring-back until the early media flows.
    Sipp answering(Sipp::Options("uas_answer").key("rtp_port", rtpPort));
    // The far end has to be known to the registrar before the call, or the proxy would have no
    // place to send it.
    registerFarEnd(*registrar, answering);
    std::size_t logged = window->log.lines.size();
    // Two empty addresses come first. They must add two log lines and no call, which the single
    // call id among all changes confirms further down.
    controller().makeCall("");
    controller().makeCall(" sip: ");
    controller().makeCall("  102 ");
    // No call was made before this one, so any change at all belongs to it and 0 is the right
    // starting count.
    const int outgoing = nextCall(0);
    ASSERT_TRUE(waitUntil([&] { return reached(outgoing, pjsipInvStateConfirmed); }));
    EXPECT_TRUE(scope().read(isOneCallActiveProvider));
    EXPECT_FALSE(scope().read(isOneIncoming));
    EXPECT_TRUE(std::ranges::all_of(books().changes, [&](const auto& c) { return c.id == outgoing; })) << "one call";
    EXPECT_EQ(std::count(window->log.lines.begin() + static_cast<std::ptrdiff_t>(logged), window->log.lines.end(),
                         "[D] sip-controller: cannot make call to empty number"),
              2);
    // The first log line that reports active audio divides the call: ring-back may sound before
    // it, and from there on every tone line must say off.
    const auto activeAudio = std::find_if(window->log.lines.begin() + static_cast<std::ptrdiff_t>(logged),
                                          window->log.lines.end(), [](const std::string& line) {
                                              return line.starts_with("[D] Call media PjmediaType.pjmediaTypeAudio") &&
                                                     line.ends_with("PjsuaCallMediaStatus.pjsuaCallMediaActive");
                                          });
    ASSERT_NE(activeAudio, window->log.lines.end());
    const auto beforeAudio = toneLines(logged);
    ASSERT_FALSE(beforeAudio.empty());
    EXPECT_EQ(beforeAudio.front(), "[D] sip-controller: ring-back on, ringing off") << "from CALLING on";
    for (const auto& line : toneLines(static_cast<std::size_t>(activeAudio - window->log.lines.begin()))) {
        EXPECT_EQ(line, "[D] sip-controller: ring-back off, ringing off") << "after the audio turned active";
    }
    const std::string trace = answering.messages();
    EXPECT_TRUE(std::regex_search(trace, std::regex("\nTo: <?sip:102@127\\.0\\.0\\.1>?\r\n")))
        << "the number at the domain: " << trace;
    // Payload type 8 is PCMA in the standard RTP audio profile. The character class after it keeps
    // a longer number that begins with 8 from matching.
    EXPECT_TRUE(std::regex_search(trace, std::regex("m=audio [0-9]+ RTP/AVP 8[ \r\n]"))) << "PCMA first: " << trace;
    controller().hangupCall(outgoing);
    ASSERT_TRUE(waitUntil([&] { return !scope().read(isOneCallActiveProvider); }));
    EXPECT_TRUE(answering.passed()) << answering.output();

    // A call from the far end rings until it is answered.
    std::size_t told = books().changes.size();
    logged = window->log.lines.size();
    Sipp caller(Sipp::Options("uac_call").to(registrar->address()).pause(300).key("rtp_port", rtpPort));
    ASSERT_TRUE(waitUntil([&] { return scope().read(isOneIncoming); }));
    EXPECT_EQ(toneLines(logged).back(), "[D] sip-controller: ring-back off, ringing on");
    const int incoming = nextCall(told);
    controller().answerCall(incoming);
    ASSERT_TRUE(waitUntil([&] { return scope().read(isOneCallActiveProvider); }));
    EXPECT_FALSE(scope().read(isOneIncoming));
    EXPECT_EQ(toneLines(logged).back(), "[D] sip-controller: ring-back off, ringing off");
    // Nothing on this side hangs up, so the active flag can fall only through the end of the call
    // that the caller sent.
    ASSERT_TRUE(waitUntil([&] { return !scope().read(isOneCallActiveProvider); })) << "the caller hangs up";
    EXPECT_TRUE(caller.passed()) << caller.output();

    // The exit ends a call that still runs and the registration.
    Sipp last(Sipp::Options("uas_answer").key("rtp_port", rtpPort));
    // This is a new sipp process, so it is registered again before the number is called.
    registerFarEnd(*registrar, last);
    told = books().changes.size();
    controller().makeCall("sip:102@127.0.0.1");
    const int running = nextCall(told);
    ASSERT_TRUE(waitUntil([&] { return reached(running, pjsipInvStateConfirmed); }));
    ASSERT_EQ(window->exitSteps.size(), 2u);
    // Awaiting works here without help because a real registrar answers the unregistration the
    // step waits for.
    test_support::awaitTask(window->exitSteps[0].run());
    // Read at once, without a wait: the step may not end before the inactive registration has been
    // published.
    EXPECT_FALSE(results.back().info.regIsActive) << "unregistered before the step ended";
    EXPECT_EQ(results.back().param.expiration, 0u);
    EXPECT_TRUE(last.passed()) << "it got the BYE: " << last.output();
    // The engine may report the disconnection after the step has ended, so this one is waited for.
    EXPECT_TRUE(waitUntil([&] { return reached(running, pjsipInvStateDisconnected); }));
}

// Answer pressed twice quickly: both reach the engine before it reports
// the call answered. The caller sees one answer and the call runs to its end.
TEST_F(SipSessionTest, TwoQuickAnswersAnswerTheCallOnce) {
    Kamailio registrar("registrar.cfg", std::map<std::string, std::string>{{"PASSWORD", kPassword}});
    test_support::RtpSink media;
    test_support::awaitTask(controller().initSipCore());
    registerAt(registrar);
    // The incoming call can reach this side only once the account is registered.
    ASSERT_TRUE(waitUntil([&] { return scope().read(sipRegStatusProvider).has_value(); }));
    // These variables stand outside the rows because the callbacks share them by reference:
    // opening fills in the caller and the call id, pressing uses the id, and the final check reads
    // all three.
    std::optional<Sipp> caller;
    int incoming = 0;
    std::size_t pressedAt = 0;
    const std::vector<test_support::MidFlightRow> rows = {
        {.name = "answer a call",
         .open =
             [&, this] {
                 caller.emplace(Sipp::Options("uac_call")
                                    .to(registrar.address())
                                    .pause(300)
                                    .key("rtp_port", std::to_string(media.port())));
                 // A failed ASSERT leaves this callback only, not the test around it.
                 ASSERT_TRUE(waitUntil([&] { return scope().read(isOneIncoming); }));
                 incoming = nextCall(0);
             },
         .twice = test_support::PressedTwice{
             .press =
                 [&, this] {
                     // The mark is set just before the first press, so complaints logged while the
                     // call was being set up are not blamed on the answers.
                     pressedAt = window->log.lines.size();
                     // Nothing is awaited between the two answers, so the second is given before
                     // any report about the first is processed here.
                     controller().answerCall(incoming);
                     controller().answerCall(incoming);
                 },
             .once =
                 [&, this] {
                     // The log is searched after the call has ended, so a complaint that comes
                     // late in the call is found as well.
                     if (!waitUntil([&] { return reached(incoming, pjsipInvStateDisconnected); })) return false;
                     for (std::size_t line = pressedAt; line < window->log.lines.size(); ++line) {
                         if (test_support::complains(window->log.lines[line])) {
                             ADD_FAILURE() << window->log.lines[line];
                             return false;
                         }
                     }
                     // The caller's own verdict completes the check: its scenario passes only if
                     // the call went as it expects from its side.
                     return caller->passed();
                 }}},
    };
    test_support::runMidFlight(rows, window->log.lines);
}

}  // namespace
}  // namespace corvala
