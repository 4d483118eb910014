// A user's working day in the real program: signing in through the form,
// do-not-disturb refusing a call, a call to a colleague, and the next start
// signing in by itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "journey.h"
#include "tests/support/sipp.h"

namespace {

using test_support::Sipp;
using testsupport::contains;
using testsupport::DemoPeers;
using testsupport::Journey;
using testsupport::waitPolling;

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST(Journeys, AUsersDay) {
    DemoPeers peers;
    ASSERT_TRUE(peers.ready()) << peers.script->output();
    Journey day("user", peers);
    // This user had switched automatic sign-in on.
    day.setSetting("autoLogin", true);
    day.start();
    const auto registered = [&] { return countOf(peers.kamailioLog(), "REGISTER of supervisor over"); };

    // Signing in: the registrar sees the user, the dialer shows.
    for (const std::string& line : std::vector<std::string>{"type loginDomain demo.pbx.test", "type loginUsername supervisor",
                                                           "type loginPassword demo", "type loginProxy " + peers.registrar()}) {
        ASSERT_TRUE(day.step(line)) << line << day.tail();
    }
    ASSERT_TRUE(day.shot("sign-in-form"));
    ASSERT_TRUE(day.step("click loginButton")) << day.tail();
    ASSERT_TRUE(day.step("see Boris Ivanov", std::chrono::seconds(90))) << day.tail();
    EXPECT_TRUE(waitPolling([&] { return registered() >= 1; })) << peers.kamailioLog();
    ASSERT_TRUE(day.shot("signed-in"));

    // Do-not-disturb: the program declines a call as it starts ringing.
    ASSERT_TRUE(day.step("click dndSwitch")) << day.tail();
    ASSERT_TRUE(day.shot("do-not-disturb"));
    {
        Sipp caller(Sipp::Options("uac_refused")
                        .to(peers.registrar())
                        .fill("callee", "supervisor")
                        .fill("caller", "ivan")
                        .fill("headers", "Subject: call")
                        .fill("code", "603"));
        EXPECT_TRUE(caller.passed()) << caller.messages();
    }
    ASSERT_TRUE(day.step("click dndSwitch")) << day.tail();

    // A call to a colleague: the tone peer answers, Escape ends it.
    ASSERT_TRUE(day.step("type dialNumber 200")) << day.tail();
    ASSERT_TRUE(day.step("press dialNumber Return")) << day.tail();
    EXPECT_TRUE(waitPolling([&] { return contains(peers.baresipLog(), "Call established"); })) << peers.baresipLog();
    ASSERT_TRUE(day.step("see Total calls: 1")) << day.tail();
    ASSERT_TRUE(day.shot("in-call"));
    ASSERT_TRUE(day.step("press dialNumber Escape")) << day.tail();
    ASSERT_TRUE(day.step("gone Total calls: 1")) << day.tail();
    // baresip tells a BYE it received as the peer resetting the session.
    EXPECT_TRUE(waitPolling([&] { return contains(peers.baresipLog(), "session closed"); })) << peers.baresipLog();
    ASSERT_TRUE(day.shot("call-ended"));

    // The day ends as a session's end ends it; the next start signs in by itself.
    ASSERT_TRUE(day.quit()) << day.tail();
    day.start();
    ASSERT_TRUE(day.step("see Boris Ivanov", std::chrono::seconds(90))) << day.tail();
    EXPECT_TRUE(waitPolling([&] { return registered() >= 2; })) << peers.kamailioLog();
    ASSERT_TRUE(day.shot("signed-in-again"));
}

}  // namespace
