// The local demo: scripts/demo-peers brings up the PBX, the registrar and
// the answering peer 200; the real program signs in through its form and
// calls 200 from the dialer's field.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <regex>

#include "corvala_process.h"
#include "demo_peers.h"
#include "tests/support/x_server.h"

namespace {

using testsupport::contains;
using testsupport::contentOf;
using testsupport::CorvalaProcess;
using testsupport::DemoPeers;
using testsupport::waitPolling;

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

TEST(LocalDemo, TheSupervisorSignsInThroughTheFormAndCallsTheTonePeer) {
    DemoPeers peers;
    ASSERT_TRUE(peers.ready()) << peers.script->output();
    store::test::TempFolder home;
    // On an X server, as a user's desktop runs it.
    testsupport::XServer x;
    ASSERT_FALSE(x.display().isEmpty()) << "Xvfb did not start";
    const QString input = QStringLiteral(
                              "type loginDomain demo.pbx.test\n"
                              "type loginUsername supervisor\n"
                              "type loginPassword demo\n"
                              "type loginProxy 127.0.0.1:%1\n"
                              "click loginButton\n"
                              "type dialNumber 200\n"
                              "press dialNumber Return\n")
                              .arg(peers.sipPort);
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
    // The whole program signs in and shows its home page first: slow under the sanitizers.
    ASSERT_TRUE(waitPolling(
        [&] { return contains(contentOf(logs / "ui-main.log"), "test input done: press dialNumber"); },
        std::chrono::seconds(90)))
        << contentOf(logs / "ui-main.log") << program.output();
    EXPECT_TRUE(contains(program.output(), "regdbgr -> code PjsipStatusCode.pjsipScOk"));
    EXPECT_TRUE(waitPolling([&] { return contains(peers.baresipLog(), "Call established"); })) << peers.baresipLog();
    // The engine logs each call's bandwidth every second; a download rate
    // above 50 kbit/s is the peer's PCMU stream (64 kbit/s of payload).
    EXPECT_TRUE(waitPolling([&] { return downloadedKbits(contentOf(logs / "pjsip_core.log")) > 50.0; }))
        << contentOf(logs / "pjsip_core.log");
}

}  // namespace
