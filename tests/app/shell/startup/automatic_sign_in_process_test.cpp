// The program signs in by itself with a remembered login when "autoLogin" is on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/core/storage/app_boxes.h"
#include "corvala_process.h"
#include "tests/app/core/box_store/store_test_support.h"
#include "tests/peers/fake_pbx_peer.h"
#include "tests/support/kamailio.h"
#include "tests/support/loopback_network.h"

namespace {

using test_support::CorvalaProcess;

// A remembered login of the demo's supervisor at the kamailio proxy, and the
// deployment that makes the fake PBX the domain's API host.
struct RememberedLogin {
    // Runs after all the members below are built, so the registrar's address and the PBX's
    // endpoint are known when they are written to the files.
    RememberedLogin() {
        auto boxes = corvala::AppBoxes::open(corvala::AppData::initAt(home.path() / "corvala"));
        // The settings refer to the saved login by the key that add returns, so the login has to
        // be stored first.
        const std::uint32_t key = boxes->authData().add(std::make_shared<corvala::SavedAuthData>(
            peers::FakePbx::kDomain, "demo", registrar.address(), "supervisor", false, 1));
        boxes->settings().put("last_credentials", key);
        boxes->settings().put("autoLogin", true);
        boxes->settings().put("logLevel", 5);  // debug lines too
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before start() launches the program.
        std::ofstream(deployment) << nlohmann::ordered_json{
            {"testDomains", nlohmann::ordered_json::array()}, {"testApiHost", "api-test.example.test"},
            {"productionApiHost", pbx.endpoint()}};
    }

    // The program gets the same home folder that the constructor filled, and learns of the PBX's
    // CA file and the deployment file through its environment.
    CorvalaProcess start() {
        return CorvalaProcess(home.path(), {},
                              {{"CORVALA_EXTRA_CA_CERTS", QString::fromStdString(pbx.caFile())},
                               {"CORVALA_DEPLOYMENT_FILE", QString::fromStdString(deployment.string())}});
    }

    // Members are built in this order: the loopback network is entered before the PBX and the
    // registrar start, and home exists before the deployment path is derived from it.
    bool networkIsPrivate = test_support::enterLoopbackNetwork();
    store::TempFolder home;
    std::filesystem::path deployment = home.path() / "deployment.json";
    peers::FakePbx pbx;
    test_support::Kamailio registrar{"registrar.cfg", {{"PASSWORD", "demo"}}};
};

TEST(AutomaticSignIn, ARememberedLoginSignsInWithoutInputOnce) {
    RememberedLogin remembered;
    // Declared after the login, so the program is destroyed first, while its servers and home
    // folder still exist.
    CorvalaProcess program = remembered.start();
    ASSERT_TRUE(program.waitForOutput("regdbgr -> code PjsipStatusCode.pjsipScOk")) << program.errors();
    const std::string& output = program.output();
    for (const char* line : {"init app start", "init app end"}) {
        EXPECT_NE(output.find(line), std::string::npos) << line;
        // The first and last positions are equal only if the line occurs once, so a second
        // start-up pass would fail here.
        EXPECT_EQ(output.find(line), output.rfind(line)) << line;
    }
    const auto requests = remembered.pbx.requests();
    // Exactly one request to this path may have reached the PBX by the time the registration was
    // reported.
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](const auto& request) { return request.path == "/webapi/auth"; }),
              1);
}

}  // namespace
