// A user's calls in the real program: a colleague found in the directory
// and called by name, held and resumed; a call missed and called back from
// its History entry; and the next start, signed in by itself, still
// listing them.
#include <gtest/gtest.h>

#include <string>

#include "journey.h"
#include "tests/support/sipp.h"

namespace {

using test_support::contains;
using test_support::countOf;
using test_support::DemoPeers;
using test_support::Journey;
using test_support::registerPhone;
using test_support::Sipp;
using test_support::waitUntil;

// The part of sipp's trace from its `n`th INVITE (1 the first) on.
std::string fromInvite(const std::string& messages, std::size_t n) {
    std::size_t at = std::string::npos;
    for (std::size_t i = 0; i < n; ++i) {
        at = messages.find("INVITE sip:", at == std::string::npos ? 0 : at + 1);
        if (at == std::string::npos) return {};
    }
    return messages.substr(at);
}

TEST(Journeys, AUsersCallsKeptForTheNextStart) {
    DemoPeers peers;
    ASSERT_TRUE(peers.ready()) << peers.script->output();
    Journey day("user-calls", peers);
    day.setSetting("autoLogin", true);
    day.start();
    for (const std::string& line : test_support::signInLines("supervisor", peers.registrar())) {
        ASSERT_TRUE(day.step(line)) << line << day.tail();
    }
    ASSERT_TRUE(day.step("see Boris Ivanov", std::chrono::seconds(90))) << day.tail();
    ASSERT_TRUE(day.shot("signed-in"));

    // Found in the directory by a part of the name, called from the found
    // row; on hold the colleague is sent audio no more, then both ways again.
    {
        Sipp ivan(Sipp::Options("uas_hold").key("rtp_port", std::to_string(test_support::freePort())));
        ASSERT_TRUE(registerPhone(peers, "ivan", ivan)) << peers.kamailioLog();
        ASSERT_TRUE(day.step("click menuAddressBook")) << day.tail();
        ASSERT_TRUE(day.step("type contactSearch Petr")) << day.tail();
        ASSERT_TRUE(day.step("see Ivan Petrov")) << day.tail();
        ASSERT_TRUE(day.shot("directory-search"));
        ASSERT_TRUE(day.step("click name Ivan Petrov")) << day.tail();
        ASSERT_TRUE(day.step("see 00:01")) << day.tail() << ivan.output();
        ASSERT_TRUE(day.shot("calling-by-name"));
        ASSERT_TRUE(day.step("choose activeCall Hold")) << day.tail();
        EXPECT_TRUE(waitUntil([&] { return contains(fromInvite(ivan.messages(), 2), "a=sendonly"); }))
            << ivan.messages();
        ASSERT_TRUE(day.shot("on-hold"));
        // The menu offers Unhold once the call shows as held.
        ASSERT_TRUE(day.step("choose activeCall Unhold")) << day.tail();
        EXPECT_TRUE(waitUntil([&] { return contains(fromInvite(ivan.messages(), 3), "a=sendrecv"); }))
            << ivan.messages();
        ASSERT_TRUE(day.shot("resumed"));
        ASSERT_TRUE(day.step("click hangUpButton")) << day.tail();
        EXPECT_TRUE(ivan.passed()) << ivan.messages();
    }
    // The search cleared, the call is in History as it ends.
    ASSERT_TRUE(day.step("type contactSearch")) << day.tail();
    ASSERT_TRUE(day.step("press contactSearch Backspace")) << day.tail();
    ASSERT_TRUE(day.step("click menuHistory")) << day.tail();
    ASSERT_TRUE(day.step("listed history ivan")) << day.tail() << peers.kamailioLog();
    ASSERT_TRUE(day.shot("history-after-call"));

    // A colleague calls and hangs up before anyone answers: the call is
    // listed as missed, and its entry calls back.
    {
        Sipp caller(Sipp::Options("uac_cancelled")
                        .to(peers.registrar())
                        .fill("callee", "supervisor")
                        .fill("caller", "maria")
                        .fill("headers", "Subject: call"));
        EXPECT_TRUE(caller.passed()) << caller.messages();
    }
    ASSERT_TRUE(day.step("listed history maria")) << day.tail() << peers.kamailioLog();
    ASSERT_TRUE(day.shot("missed-call"));
    {
        Sipp maria(Sipp::Options("uas_answer").key("rtp_port", std::to_string(test_support::freePort())));
        ASSERT_TRUE(registerPhone(peers, "maria", maria)) << peers.kamailioLog();
        ASSERT_TRUE(day.step("click history maria")) << day.tail();
        ASSERT_TRUE(day.step("click call")) << day.tail();
        ASSERT_TRUE(day.step("see 00:01")) << day.tail() << maria.messages();
        ASSERT_TRUE(day.shot("calling-back"));
        ASSERT_TRUE(day.step("click hangUpButton")) << day.tail();
        EXPECT_TRUE(maria.passed()) << maria.messages();
    }

    // The next start signs in by itself, and History still lists the day.
    ASSERT_TRUE(day.quit()) << day.tail();
    day.start();
    ASSERT_TRUE(day.step("see Boris Ivanov", std::chrono::seconds(90))) << day.tail();
    EXPECT_TRUE(waitUntil([&] { return countOf(peers.kamailioLog(), "REGISTER of supervisor over") >= 2; }))
        << peers.kamailioLog();
    ASSERT_TRUE(day.step("click menuHistory")) << day.tail();
    ASSERT_TRUE(day.step("listed history ivan")) << day.tail();
    ASSERT_TRUE(day.step("listed history maria")) << day.tail();
    ASSERT_TRUE(day.shot("next-start"));
}

}  // namespace
