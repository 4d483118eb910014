#pragma once

// The login form's world: a main window's instance over a fake window (its
// box "auth_data" holds the saved logins), the screen fixture's scope and
// settings (signed out), timers on a virtual clock and a deployment file with
// five test domains.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/features/sign_in/state/deployment.h"
#include "app/session/account/endpoint.h"
#include "app/session/instance/instance_handles.h"
#include "platform/virtual_scheduler.h"
#include "tests/app/core/box_store/store_test_support.h"
#include "tests/app/features/sign_in/state/open_form.h"
#include "tests/support/main_instance.h"
#include "tests/support/scoped_env.h"
#include "tests/support/screen_fixture.h"

namespace corvala::auth {

inline const std::vector<std::string> testDomains = {"alpha.test", "beta.test", "gamma.test", "delta.test",
                                                     "epsilon.test"};
inline const std::string testHost = "api-test.example.test";
inline const std::string productionHost = "api.example.test";

class LoginFixture : public ::testing::Test {
protected:
    LoginFixture() {
        screen.scope().set(authorizationDataProvider, nullptr);
        writeDeployment(productionHost);
    }
    // Window steps still queued run, and their waiters end, while the window lives.
    ~LoginFixture() override {
        clock.advance(std::chrono::seconds(10));
        QCoreApplication::sendPostedEvents();
    }

    // The production host may be the fake PBX ("127.0.0.1:port").
    void writeDeployment(const std::string& production) {
        std::ofstream(deploymentFile) << nlohmann::ordered_json{
            {"testDomains", testDomains}, {"testApiHost", testHost}, {"productionApiHost", production}};
    }

    store::Key save(const std::string& domain, const std::string& user, std::int64_t used,
                    const std::string& password = "secret") {
        return authData().add(std::make_shared<SavedAuthData>(domain, password, std::nullopt, user, false, used));
    }

    store::RecordBox<SavedAuthData> authData() { return main.instance->boxes().authData(); }
    void setSetting(std::string_view key, store::Value value) { screen.box("settings").put(key, std::move(value)); }
    std::unique_ptr<OpenForm> makeState(LoginPlace place = LoginPlace::screen) {
        return std::make_unique<OpenForm>(screen.scope(), place);
    }
    std::string endpoint() { return screen.scope().read(endpointProvider); }
    int windowHeight() const { return main.window->windowSize.height(); }

    test_support::MainInstance main;
    platform::VirtualScheduler clock;
    platform::ScopedScheduler useClock{clock};
    test_support::ScreenFixture screen;
    store::TempFolder folder;
    std::string deploymentFile = (folder.path() / "deployment.json").string();
    test_support::ScopedEnv useDeployment{Deployment::fileVariable, deploymentFile};
};

}  // namespace corvala::auth
