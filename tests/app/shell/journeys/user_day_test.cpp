// A user's working day in the real program: signing in through the form,
// a colleague's presence followed from busy and back, do-not-disturb
// refusing a call, a call to a colleague, a colleague's chat opened from its
// notification and answered, a colleague's file accepted into the downloads,
// Russian and back, and the next start signing in by itself with the chat
// and the subscription kept.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringList>
#include <QTcpSocket>
#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "file_relay_peer.h"
#include "journey.h"
#include "tests/support/sipp.h"

namespace {

using test_support::Sipp;
using test_support::contains;
using test_support::DemoPeers;
using test_support::FileRelayPeer;
using test_support::Journey;
using test_support::countOf;
using test_support::waitUntil;

// The value of the SIP-ETag a presence server answered a publication with.
std::string entityTagIn(const std::string& trace) {
    const std::string field = "SIP-ETag: ";
    const auto at = trace.find(field);
    if (at == std::string::npos) return {};
    const auto start = at + field.size();
    return trace.substr(start, trace.find_first_of("\r\n", start) - start);
}

// What a colleague's client sends to offer a file of `size` bytes whose relay
// token is `token`.
std::string fileOffer(const std::string& name, std::size_t size, const std::string& token) {
    return "<message><type>request</type><name>" + name + "</name><size>" + std::to_string(size) + "</size><hash>" +
           token + "1</hash><offset>0</offset></message>";
}

TEST(Journeys, AUsersDay) {
    FileRelayPeer relay;
    const std::string relayAddress = relay.address();
    ASSERT_FALSE(relayAddress.empty());
    DemoPeers peers({}, relayAddress);
    ASSERT_TRUE(peers.ready()) << peers.script->output();
    Journey day("user", peers);
    // This user had switched automatic sign-in on, and keeps downloads in a
    // folder of their own.
    day.setSetting("autoLogin", true);
    store::TempFolder home;
    const std::filesystem::path downloads = home.path() / "Downloads";
    day.setSetting("downloadsPath", downloads.string());
    // The chat and file-transfer windows, processes of their own, follow fixed scripts.
    const std::map<QString, QString> childScripts{
        {"CORVALA_TEST_INPUT_chat", "see Chat with Ivan Petrov\nsee Lunch at one?\nshot chat-window\n"
                                    "type chatInput Yes, see you\npress chatInput Return\nsee Yes, see you\n"},
        {"CORVALA_TEST_INPUT_fileTransfer", "see Waiting for approval\nshot file-offered\n"
                                            "click fileTransferApprove\nsee Transferred\nshot file-received\n"}};
    day.start(childScripts);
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
    EXPECT_TRUE(waitUntil([&] { return registered() >= 1; })) << peers.kamailioLog();
    ASSERT_TRUE(day.shot("signed-in"));

    // A colleague's presence: the user subscribes to it, and the directory
    // reads it out as it turns busy and back.
    ASSERT_TRUE(day.step("click sideMenu")) << day.tail();
    ASSERT_TRUE(day.step("click menuSubscriptions")) << day.tail();
    ASSERT_TRUE(day.step("type contactSearch Petr")) << day.tail();
    // The search runs on a worker: the list is Ivan alone once it says so.
    ASSERT_TRUE(day.step("see Search results: 1 found")) << day.tail();
    ASSERT_TRUE(day.step("click subscription")) << day.tail();
    ASSERT_TRUE(day.step("see 1 of 60 buddies chosen")) << day.tail();
    EXPECT_TRUE(waitUntil([&] { return contains(peers.kamailioLog(), "SUBSCRIBE received for sip:ivan@demo.pbx.test"); }))
        << peers.kamailioLog();
    ASSERT_TRUE(day.shot("subscribed"));
    ASSERT_TRUE(day.step("click settingsBack")) << day.tail();
    ASSERT_TRUE(day.step("click settingsBack")) << day.tail();
    ASSERT_TRUE(day.step("click menuAddressBook")) << day.tail();
    ASSERT_TRUE(day.step("type contactSearch Petr")) << day.tail();
    ASSERT_TRUE(day.step("see Search results: 1 found")) << day.tail();
    const auto ivanPublishes = [&](const std::string& note, const std::string& headers) {
        Sipp publication(Sipp::Options("publish_uac")
                             .to(peers.registrar())
                             .fill("user", "ivan")
                             .fill("domain", "demo.pbx.test")
                             .fill("headers", headers)
                             .fill("note", note));
        EXPECT_TRUE(publication.passed()) << publication.messages();
        return entityTagIn(publication.messages());
    };
    const std::string publication = ivanPublishes("busy", "Expires: 3600");
    ASSERT_FALSE(publication.empty());
    ASSERT_TRUE(day.step("reads presence Busy")) << day.tail();
    ASSERT_TRUE(day.shot("colleague-busy"));
    ivanPublishes("online", "Expires: 3600\nSIP-If-Match: " + publication);
    ASSERT_TRUE(day.step("reads presence Online")) << day.tail();
    ASSERT_TRUE(day.shot("colleague-back"));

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
    EXPECT_TRUE(waitUntil([&] { return contains(peers.baresipLog(), "Call established"); })) << peers.baresipLog();
    ASSERT_TRUE(day.step("see Total calls: 1")) << day.tail();
    ASSERT_TRUE(day.shot("in-call"));
    ASSERT_TRUE(day.step("press dialNumber Escape")) << day.tail();
    ASSERT_TRUE(day.step("gone Total calls: 1")) << day.tail();
    // baresip tells a BYE it received as the peer resetting the session.
    EXPECT_TRUE(waitUntil([&] { return contains(peers.baresipLog(), "session closed"); })) << peers.baresipLog();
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
                            .key("content_type", "text/plain")
                            .key("body", "Lunch at one?"));
        EXPECT_TRUE(ivanWrites.passed()) << ivanWrites.messages();
    }
    const auto shownFromIvan = [&] {
        const QStringList shown = day.desktop().shown();
        return std::any_of(shown.begin(), shown.end(), [](const QString& line) { return line.contains("Ivan Petrov"); });
    };
    ASSERT_TRUE(waitUntil(shownFromIvan)) << day.desktop().shown().join('\n').toStdString() << day.tail();
    day.desktop().pickFromMenu("openChat");
    const auto chatDone = [&](const std::string& step) {
        return waitUntil([&] { return contains(day.log("chat"), "test input done: " + step); });
    };
    ASSERT_TRUE(chatDone("see Lunch at one?")) << day.log("chat") << day.tail();
    ASSERT_TRUE(chatDone("press chatInput Return")) << day.log("chat");
    EXPECT_TRUE(ivanReads.passed()) << ivanReads.messages();
    EXPECT_TRUE(contains(ivanReads.messages(), "Yes, see you")) << ivanReads.messages();

    // The colleague offers a file with a path in its name: accepted in the
    // file-transfer window, its bytes land in the downloads under the name alone.
    const std::string token = "0123456789abcdef0123456789abcdef";
    QByteArray sent(3000, '\0');
    for (int i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>(i * 7);
    QTcpSocket ivanStreams;
    ASSERT_TRUE(relay.presentToken(ivanStreams, token));
    Sipp ivanHearsTheAnswer(Sipp::Options("message_uas"));
    {
        Sipp registration(Sipp::Options("register_uac")
                              .to(peers.registrar())
                              .fill("user", "ivan")
                              .fill("password", "demo")
                              .fill("contact_port", std::to_string(ivanHearsTheAnswer.port())));
        ASSERT_TRUE(registration.passed()) << registration.messages();
        Sipp ivanOffers(Sipp::Options("message_to_user")
                            .to(peers.registrar())
                            .fill("callee", "supervisor")
                            .fill("caller", "ivan")
                            .key("content_type", "application/file-transfer")
                            .key("body", fileOffer("../../Q3 report.pdf", sent.size(), token)));
        EXPECT_TRUE(ivanOffers.passed()) << ivanOffers.messages();
    }
    const auto transferDone = [&](const std::string& step) {
        return waitUntil([&] { return contains(day.log("fileTransfer"), "test input done: " + step); });
    };
    ASSERT_TRUE(transferDone("click fileTransferApprove")) << day.log("fileTransfer") << day.tail();
    EXPECT_TRUE(ivanHearsTheAnswer.passed()) << ivanHearsTheAnswer.messages();
    EXPECT_TRUE(contains(ivanHearsTheAnswer.messages(), "<type>accept</type>")) << ivanHearsTheAnswer.messages();
    QByteArray heard;
    ASSERT_TRUE(waitUntil([&] {
        heard += ivanStreams.readAll();
        return heard.startsWith("read");
    }));
    ivanStreams.write(sent);
    ASSERT_TRUE(transferDone("shot file-received")) << day.log("fileTransfer") << day.tail();
    EXPECT_EQ(test_support::contentOf(downloads / "Q3 report.pdf"), sent.toStdString());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(downloads), std::filesystem::directory_iterator()), 1);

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
    EXPECT_TRUE(waitUntil([&] { return registered() >= 2; })) << peers.kamailioLog();
    ASSERT_TRUE(day.shot("signed-in-again"));
    ASSERT_TRUE(day.step("click menuAddressBook")) << day.tail();
    ASSERT_TRUE(day.step("type contactSearch Petr")) << day.tail();
    ASSERT_TRUE(day.step("see Search results: 1 found")) << day.tail();
    // The subscription was kept: the colleague is online as last published,
    // not as the directory lists him.
    ASSERT_TRUE(day.step("reads presence Online")) << day.tail();
    ASSERT_TRUE(day.step("choose header Chat")) << day.tail();
    EXPECT_TRUE(chatDone("shot chat-kept")) << day.log("chat");
}

}  // namespace
