// The local demo as its README walks it: scripts/demo-peers brings up the
// PBX, the registrar and the answering peer 200; the real program signs in
// through its form as the supervisor, calls 200 from the dialer's field,
// hangs up, finds the call in History, signs out from there and signs in
// as the operator, whose home shows the operator's panel.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <regex>

#include "corvala_process.h"
#include "demo_peers.h"
#include "tests/support/x_server.h"

namespace {

using test_support::contains;
using test_support::contentOf;
using test_support::CorvalaProcess;
using test_support::DemoPeers;
using test_support::waitUntil;

// The highest audio download rate in the engine's bandwidth lines
// ("RTP : [d=75.02,u=0.76]"), in kbit/s.
double downloadedKbits(const std::string& coreLog) {
    static const std::regex rate(R"(RTP : \[d=([0-9.]+))");
    double highest = 0;
    for (std::sregex_iterator match(coreLog.begin(), coreLog.end(), rate), end; match != end; ++match) {
        highest = std::max(highest, std::stod((*match)[1]));
    }
    return highest;
}

// The form's steps of a sign-in, done once the app bar names the user.
QString signInSteps(const std::string& user, const QString& displayName, const DemoPeers& peers) {
    QString steps;
    for (const std::string& line : test_support::signInLines(user, peers.registrar())) steps += QString::fromStdString(line) + "\n";
    return steps + "see " + displayName + "\n";
}

TEST(LocalDemo, TheSupervisorCallsTheTonePeerFindsTheCallInHistoryAndTheOperatorSignsInAfter) {
    DemoPeers peers;
    ASSERT_TRUE(peers.ready()) << peers.script->output();
    store::TempFolder home;
    // On an X server, as a user's desktop runs it.
    test_support::XServer x;
    ASSERT_FALSE(x.display().isEmpty()) << "Xvfb did not start";
    // Two seconds of talk time on the call's tile, then the hang-up button;
    // the history's row of the call is titled with the number dialled.
    const QString input = signInSteps("supervisor", "Boris Ivanov", peers) +
                          "type dialNumber 200\n"
                          "press dialNumber Return\n"
                          "see 00:02\n"
                          "click hangUpButton\n"
                          "click menuHistory\n"
                          "listed history 200\n"
                          "click sideMenu\n"
                          "click menuLogout\n" +
                          signInSteps("operator", "Anna Smirnova", peers) +
                          "see Awaiting for ACD call\n"
                          "gone Boris Ivanov\n";
    std::map<QString, QString> variables{
        {"CORVALA_EXTRA_CA_CERTS", QString::fromStdString((peers.folder.path() / "ca.pem").string())},
        {"CORVALA_DEPLOYMENT_FILE", QString::fromStdString((peers.folder.path() / "deployment.json").string())},
        {"CORVALA_TEST_INPUT", input},
        {"QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu"},
        {"QT_QPA_PLATFORM", "xcb"},
        {"DISPLAY", x.display()}};
    // The signed-in screen starts the web engine, which cannot sandbox its
    // processes when run as root.
    if (::geteuid() == 0) variables.emplace("QTWEBENGINE_DISABLE_SANDBOX", "1");
    CorvalaProcess program(home.path(), {}, variables, CORVALA_PROGRAM_WITH_TEST_HOOKS);

    const auto logs = home.path() / "corvala" / "logs";
    const auto done = [&](const std::string& step) {
        return contains(contentOf(logs / "ui-main.log"), "test input done: " + step);
    };
    // A program that ended does no further step: no use waiting for it.
    const auto reached = [&](const std::string& step) {
        waitUntil([&] { return done(step) || program.hasEnded(); }, std::chrono::seconds(90));
        return done(step);
    };
    // A sanitizer's report is in the error output.
    const auto report = [&] {
        return contentOf(logs / "ui-main.log") + program.output() + "\nerror output:\n" + program.errors();
    };
    // The whole program signs in and shows its home page first: slow under the sanitizers.
    ASSERT_TRUE(reached("see 00:02")) << report();
    EXPECT_TRUE(contains(program.output(), "regdbgr -> code PjsipStatusCode.pjsipScOk"));
    EXPECT_TRUE(contains(peers.baresipLog(), "Call established")) << peers.baresipLog();
    // The engine logs each call's bandwidth every second; a download rate
    // above 50 kbit/s is the peer's PCMU stream (64 kbit/s of payload).
    EXPECT_TRUE(waitUntil([&] { return downloadedKbits(contentOf(logs / "pjsip_core.log")) > 50.0; }))
        << contentOf(logs / "pjsip_core.log");

    // Signed in, the account page runs: the web engine is in the process,
    // drawing without OpenGL, so no GL driver came with it; nor did a
    // second Qt come with the SIP core's media plugins.
    EXPECT_TRUE(waitUntil([&] { return contains(test_support::mapsOf(program.pid()), "/libQt6WebEngineCore.so"); }));
    const std::string maps = test_support::mapsOf(program.pid());
    for (const char* unwanted : {"/libGLX_mesa.so", "_dri.so", "/libLLVM", "/libQt5Core.so"}) {
        EXPECT_FALSE(contains(maps, unwanted)) << unwanted;
    }

    ASSERT_TRUE(reached("listed history 200")) << report() << peers.kamailioLog();
    EXPECT_TRUE(std::regex_search(peers.kamailioLog(),
                                  std::regex("call history: supervisor to 200, answered true, [2-9] s")))
        << peers.kamailioLog();
    // Signed out from the History's menu (the account page goes with the
    // session): the registrar sees the supervisor leave, and the operator
    // signs in after to the operator's panel, with nothing of the supervisor.
    ASSERT_TRUE(reached("see Anna Smirnova")) << report();
    const auto supervisorLeft = [&] {
        return contains(peers.kamailioLog(), "REGISTER of supervisor over udp with Expires 0");
    };
    EXPECT_TRUE(waitUntil(supervisorLeft)) << peers.kamailioLog();
    ASSERT_TRUE(reached("see Awaiting for ACD call")) << report();
    EXPECT_TRUE(reached("gone Boris Ivanov")) << report();
}

}  // namespace
