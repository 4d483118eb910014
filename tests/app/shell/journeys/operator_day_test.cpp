// An operator's working day in the real program: signing in through the
// form, a queue call answered and ended, its after-call work running out,
// a break that refuses the queue's next call, the way back, signing out,
// and the next operator signing in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "journey.h"
#include "tests/support/sipp.h"

namespace {

// The PBX's queue headers of a call of queue group 500 with after-call work
// of `afterCall` seconds.
std::string queueHeaders(int afterCall) {
    return "X-AftercallTime: " + std::to_string(afterCall) +
           "\nX-AutobreakTime: 30\nX-CallGroupId: 500\nX-CallType: ACD";
}

using test_support::Sipp;
using test_support::contains;
using test_support::DemoPeers;
using test_support::Journey;
using test_support::waitPolling;

TEST(Journeys, AnOperatorsDay) {
    DemoPeers peers;
    ASSERT_TRUE(peers.ready()) << peers.script->output();
    Journey day("operator", peers);
    day.start();

    for (const std::string& line : test_support::signInLines("operator", peers.registrar())) {
        ASSERT_TRUE(day.step(line)) << line << day.tail();
    }
    ASSERT_TRUE(day.step("see Anna Smirnova", std::chrono::seconds(90))) << day.tail();
    EXPECT_TRUE(waitPolling([&] { return contains(peers.kamailioLog(), "REGISTER of operator over"); }))
        << peers.kamailioLog();
    // Ready once the card's page says so: the panel shows the same text
    // before, so the program's console tells when.
    ASSERT_TRUE(waitPolling([&] { return contains(day.output(), "dbgr pres updatePresence to Online"); },
                            std::chrono::seconds(60)))
        << day.output();
    ASSERT_TRUE(day.step("see Awaiting for ACD call")) << day.tail();
    ASSERT_TRUE(day.shot("waiting"));

    // A queue call: answered from the panel, ended from the panel.
    {
        Sipp caller(Sipp::Options("uac_answered_call")
                        .to(peers.registrar())
                        .fill("callee", "operator")
                        .fill("caller", "74951112233")
                        .fill("headers", queueHeaders(3)));
        ASSERT_TRUE(day.step("see Accept call")) << day.tail() << caller.messages();
        ASSERT_TRUE(day.shot("queue-call-rings"));
        ASSERT_TRUE(day.step("click acceptCall")) << day.tail();
        ASSERT_TRUE(day.step("see Stop call")) << day.tail();
        ASSERT_TRUE(day.shot("queue-call-talking"));
        ASSERT_TRUE(day.step("click stopCall")) << day.tail();
        // The caller's scenario passes only when answered and then hung up.
        EXPECT_TRUE(caller.passed()) << caller.messages();
    }
    // After-call work runs its time, then the operator waits again.
    ASSERT_TRUE(day.step("see After Call Work")) << day.tail();
    ASSERT_TRUE(day.shot("after-call-work"));
    ASSERT_TRUE(day.step("see Awaiting for ACD call")) << day.tail();

    // A break: the next queue call is declined as it starts ringing.
    ASSERT_TRUE(day.step("click takeBreak")) << day.tail();
    ASSERT_TRUE(day.step("see End")) << day.tail();
    ASSERT_TRUE(day.shot("break"));
    {
        Sipp caller(Sipp::Options("uac_refused")
                        .to(peers.registrar())
                        .fill("callee", "operator")
                        .fill("caller", "74951112233")
                        .fill("headers", queueHeaders(3))
                        .fill("code", "603"));
        EXPECT_TRUE(caller.passed()) << caller.messages();
    }
    ASSERT_TRUE(day.step("see End")) << day.tail();
    ASSERT_TRUE(day.shot("break-kept"));

    // Back to work.
    ASSERT_TRUE(day.step("click endState")) << day.tail();
    ASSERT_TRUE(day.step("see Awaiting for ACD call")) << day.tail();
    ASSERT_TRUE(day.shot("back"));

    // Signing out: the registrar sees the operator leave, the form shows.
    const auto unregistered = [&] { return contains(peers.kamailioLog(), "REGISTER of operator over udp with Expires 0"); };
    EXPECT_FALSE(unregistered());
    ASSERT_TRUE(day.step("click sideMenu")) << day.tail();
    ASSERT_TRUE(day.step("click menuLogout")) << day.tail();
    ASSERT_TRUE(day.step("see Login")) << day.tail();
    EXPECT_TRUE(waitPolling(unregistered)) << peers.kamailioLog();
    ASSERT_TRUE(day.shot("signed-out"));

    // The next operator starts clean: waiting for calls, nothing of the last one.
    for (const std::string& line : std::vector<std::string>{"type loginUsername maria", "type loginPassword demo",
                                                           "click loginButton"}) {
        ASSERT_TRUE(day.step(line)) << line << day.tail();
    }
    ASSERT_TRUE(day.step("see Maria Lebedeva", std::chrono::seconds(90))) << day.tail();
    EXPECT_TRUE(waitPolling([&] { return contains(peers.kamailioLog(), "REGISTER of maria over"); }))
        << peers.kamailioLog();
    ASSERT_TRUE(day.step("see Awaiting for ACD call")) << day.tail();
    ASSERT_TRUE(day.step("gone Anna Smirnova")) << day.tail();
    ASSERT_TRUE(day.shot("next-operator"));
}

}  // namespace
