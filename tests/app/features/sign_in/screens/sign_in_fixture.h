#pragma once

// The sign-in's world: the login screen in a main window whose scope has the
// real SIP controller, hub and call control, the fake PBX over HTTPS as the
// production host of the deployment, and kamailio as the registrar of
// demo.pbx.test (its password "demo"), which the proxy field names.
// The SIP engine starts with the screen, once per test.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QWidget>
#include <chrono>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/features/sign_in/screens/login.h"
#include "app/features/sign_in/screens/login_form.h"
#include "app/features/sign_in/screens/login_text_field.h"
#include "app/features/subscriptions/state/buddy_storage.h"
#include "app/hub/app_state_notifier.h"
#include "app/hub/call_rules.h"
#include "app/hub/sip_call_control.h"
#include "app/services/sip/sip_controller.h"
#include "app/services/sip/sip_state.h"
#include "app/session/instance/instance_handles.h"
#include "app/session/settings/sip_config_providers.h"
#include "platform/overlays/loading_overlay.h"
#include "platform/virtual_scheduler.h"
#include "telvox/library_context.h"
#include "tests/app/hub/real_call_control.h"
#include "tests/app/services/sip/controller_window.h"
#include "tests/app/services/sip/registered_core.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_hooks.h"
#include "tests/support/kamailio.h"
#include "tests/support/loopback_network.h"
#include "tests/support/main_instance.h"
#include "tests/support/scoped_env.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/suite_pbx.h"

namespace corvala::auth::test {

class SignInFixture : public ::testing::Test {
protected:
    static constexpr const char* domain = peers::FakePbx::kDomain;
    // The file relay the tokens name.
    static constexpr const char* relayClaim = "127.0.0.1:7005";

    static void SetUpTestSuite() { startPbx({}); }
    static void startPbx(const peers::FakePbx::Options& options) {
        test_support::enterLoopbackNetwork();
        peers::FakePbx::Options withRelay = options;
        withRelay.applicationProxy = std::string(relayClaim);
        pbx = testsupport::startSuitePbx(true, withRelay);
    }
    static void TearDownTestSuite() { testsupport::stopSuitePbx(pbx); }

    SignInFixture() {
        corvala::test::prepareProcessForScreens();
        std::ofstream(deploymentFile) << nlohmann::ordered_json{
            {"testDomains", nlohmann::ordered_json::array()}, {"testApiHost", "api-test.example.test"},
            {"productionApiHost", pbx->endpoint()}};
        pbx->clearRules();
        pbx->clearRequests();
        pbx->setTokenLifetime(std::chrono::seconds(3600));
    }

    ~SignInFixture() override {
        screen.reset();
        window.reset();
        telvox::LibraryContext::close();
    }

    platform::state::Scope& scope() { return *window->scope; }
    store::RecordBox<SavedAuthData> authData() { return main.instance->boxes().authData(); }
    const store::Box& settingsBox() { return window->boxes->box("settings"); }

    // The login screen in its window once the engine has started.
    Login& open(LoginOptions options = {}) {
        auto* login = new Login(scope(), {.authData = authData(), .deployment = Deployment::ofApplication()},
                                std::move(options));
        screen = corvala::test::mountInWindow(login, {360, 625});
        platform::overlays::AlertHost::install(*screen);
        platform::overlays::LoadingOverlay::install(*screen);
        EXPECT_TRUE(testsupport::waitUntil([&] {
            const auto controller = scope().read(sipControllerProvider);
            return controller->engineStart()->isDone();
        }));
        login_ = login;
        return *login;
    }

    // Types the sign-in of `user` at the proxy afresh, which clears the
    // server's marks as typing does.
    void type(const std::string& user, const std::string& password, const std::string& proxy) {
        auto& form = login_->form();
        const std::pair<LoginTextField*, std::string> typed[] = {{&form.domainField(), domain},
                                                                 {&form.usernameField(), user},
                                                                 {&form.passwordField(), password},
                                                                 {&form.proxyField(), proxy}};
        for (const auto& [field, text] : typed) {
            field->lineEdit().clear();
            field->lineEdit().setText(QString::fromStdString(text));
        }
    }
    // Types it and presses Login.
    void signIn(const std::string& user, const std::string& password, const std::string& proxy) {
        type(user, password, proxy);
        login_->state().auth();
    }
    // Waits for the attempt to end.
    bool attemptEnded() {
        return testsupport::waitUntil([&] { return !login_->state().attemptRunning(); },
                                      std::chrono::seconds(30));
    }
    QString overlayText() { return platform::overlays::LoadingOverlay::of(screen.get())->text(); }

    static inline peers::FakePbx* pbx = nullptr;
    // At the real time: the tokens the fake signs expire in it.
    platform::VirtualScheduler clock{platform::WallClock::now()};
    platform::ScopedScheduler useClock{clock};
    store::test::TempFolder folder;
    std::string deploymentFile = (folder.path() / "deployment.json").string();
    test_support::ScopedEnv useDeployment{Deployment::fileVariable, deploymentFile};
    corvala::test::BareMainInstance main;
    corvala::test::Console console;
    corvala::test::HookFakes hooks;
    test_support::Kamailio registrar{"registrar.cfg", {{"PASSWORD", peers::FakePbx::kOperator.password}}};
    store::test::TempFolder documents;
    std::optional<corvala::test::ControllerWindow> window{
        std::in_place, corvala::test::shippedDocumentsIn(documents.path()), [](corvala::test::HookFakes& fakes) {
            auto handles = corvala::test::realCallControlOverrides(fakes);
            handles.push_back(subscriptionAccountProvider.overrideWith(
                [](platform::state::Ref& ref) -> std::shared_ptr<SubscriptionAccount> {
                    return ref.read(sipControllerProvider);
                }));
            return handles;
        }(hooks)};
    // Ends before the scope it watches.
    std::unique_ptr<QWidget> screen;
    Login* login_ = nullptr;
};

}  // namespace corvala::auth::test
