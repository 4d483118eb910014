// A user's working day in the real program: signing in through the form,
// do-not-disturb refusing a call, a call to a colleague, a colleague's chat
// opened from its notification and answered, Russian and back,
// and the next start signing in by itself with the chat kept.
#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "journey.h"
#include "tests/support/sipp.h"

namespace {

using test_support::Sipp;
using test_support::contains;
using test_support::DemoPeers;
using test_support::Journey;
using test_support::countOf;
using test_support::waitPolling;

TEST(Journeys, AUsersDay) {
    DemoPeers peers;
    ASSERT_TRUE(peers.ready()) << peers.script->output();
    Journey day("user", peers);
    // This user had switched automatic sign-in on.
    day.setSetting("autoLogin", true);
    // The chat window, a process of its own, follows a fixed script.
    const std::map<QString, QString> chatScript{
        {"CORVALA_TEST_INPUT_chat", "see Chat with Ivan Petrov\nsee Lunch at one?\nshot chat-window\n"
                                    "type chatInput Yes, see you\npress chatInput Return\nsee Yes, see you\n"}};
    day.start(chatScript);
    const auto registered = [&] { return countOf(peers.kamailioLog(), "REGISTER of supervisor over"); };

    // Signing in: the registrar sees the user, the dialer shows.
    auto form = test_support::signInLines("supervisor", peers.registrar());
    form.pop_back();  // Login is pressed after a picture of the filled form
    for (const std::string& line : form) {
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

    // A colleague writes: the notification shows, its action opens the chat
    // window, and the reply reaches the colleague.
    Sipp ivanReads(Sipp::Options("message_uas"));
    {
        Sipp registration(Sipp::Options("register_uac")
                              .to(peers.registrar())
                              .fill("user", "ivan")
                              .fill("password", "demo")
                              .fill("contact_port", std::to_string(ivanReads.port())));
        ASSERT_TRUE(registration.passed()) << registration.messages();
        Sipp ivanWrites(Sipp::Options("message_to_user")
                            .to(peers.registrar())
                            .fill("callee", "supervisor")
                            .fill("caller", "ivan")
                            .key("body", "Lunch at one?"));
        EXPECT_TRUE(ivanWrites.passed()) << ivanWrites.messages();
    }
    const auto shownFromIvan = [&] {
        const QStringList shown = day.desktop().shown();
        return std::any_of(shown.begin(), shown.end(), [](const QString& line) { return line.contains("Ivan Petrov"); });
    };
    ASSERT_TRUE(waitPolling(shownFromIvan)) << day.desktop().shown().join('\n').toStdString() << day.tail();
    day.desktop().pickFromMenu("openChat");
    const auto chatDone = [&](const std::string& step) {
        return waitPolling([&] { return contains(day.log("chat"), "test input done: " + step); });
    };
    ASSERT_TRUE(chatDone("see Lunch at one?")) << day.log("chat") << day.tail();
    ASSERT_TRUE(chatDone("press chatInput Return")) << day.log("chat");
    EXPECT_TRUE(ivanReads.passed()) << ivanReads.messages();
    EXPECT_TRUE(contains(ivanReads.messages(), "Yes, see you")) << ivanReads.messages();

    // Russian for a while, and back, from the app settings.
    ASSERT_TRUE(day.step("click sideMenu")) << day.tail();
    ASSERT_TRUE(day.step("click menuCommon")) << day.tail();
    ASSERT_TRUE(day.step("press language End")) << day.tail();
    ASSERT_TRUE(day.step("see Настройки приложения")) << day.tail();
    ASSERT_TRUE(day.shot("in-russian"));
    ASSERT_TRUE(day.step("press language Home")) << day.tail();
    ASSERT_TRUE(day.step("see App settings")) << day.tail();
    // Back from the page to the menu, and from the menu home.
    ASSERT_TRUE(day.step("click settingsBack")) << day.tail();
    ASSERT_TRUE(day.step("click settingsBack")) << day.tail();
    ASSERT_TRUE(day.step("see Boris Ivanov")) << day.tail();

    // The day ends as a session's end ends it; the next start signs in by
    // itself, and the chat with the colleague opens with the day's messages.
    ASSERT_TRUE(day.quit()) << day.tail();
    day.start({{"CORVALA_TEST_INPUT_chat", "see Lunch at one?\nsee Yes, see you\nshot chat-kept\n"}});
    ASSERT_TRUE(day.step("see Boris Ivanov", std::chrono::seconds(90))) << day.tail();
    EXPECT_TRUE(waitPolling([&] { return registered() >= 2; })) << peers.kamailioLog();
    ASSERT_TRUE(day.shot("signed-in-again"));
    ASSERT_TRUE(day.step("click menuAddressBook")) << day.tail();
    ASSERT_TRUE(day.step("type contactSearch Petr")) << day.tail();
    ASSERT_TRUE(day.step("choose header Chat")) << day.tail();
    EXPECT_TRUE(chatDone("shot chat-kept")) << day.log("chat");
}

}  // namespace
