#pragma once

// The sign-in's world: login forms in a main window whose scope has the real
// SIP controller, hub, call control and the sign-in's SIP port, the fake PBX
// over HTTPS as the production host of the deployment, and kamailio as the
// registrar of demo.pbx.test (its password "demo"), which the proxy field
// names. The SIP engine starts with the first form, once per test.

#include <gtest/gtest.h>

#include <QWidget>
#include <chrono>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/features/sign_in/state/login_notifier.h"
#include "app/features/subscriptions/state/buddy_storage.h"
#include "app/hub/app_state_notifier.h"
#include "app/hub/call_rules.h"
#include "app/hub/sip_call_control.h"
#include "app/hub/sip_registration_control.h"
#include "app/services/sip/sip_controller.h"
#include "app/services/sip/sip_state.h"
#include "app/session/instance/instance_handles.h"
#include "app/session/settings/sip_config_providers.h"
#include "platform/virtual_scheduler.h"
#include "telvox/library_context.h"
#include "tests/app/features/sign_in/state/open_form.h"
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

namespace corvala::auth {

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
        pbx = test_support::startSuitePbx(true, withRelay);
    }
    static void TearDownTestSuite() { test_support::stopSuitePbx(pbx); }

    SignInFixture() {
        test_support::prepareProcessForScreens();
        std::ofstream(deploymentFile) << nlohmann::ordered_json{{"testDomains", nlohmann::ordered_json::array()},
                                                                {"testApiHost", "api-test.example.test"},
                                                                {"productionApiHost", pbx->endpoint()},
                                                                {"busUser", "deployed-user"},
                                                                {"busPassword", "deployed-secret"}};
        pbx->clearRules();
        pbx->clearRequests();
        pbx->setTokenLifetime(std::chrono::seconds(3600));
    }

    ~SignInFixture() override {
        screen.reset();
        form.reset();
        window.reset();
        telvox::LibraryContext::close();
    }

    platform::state::Scope& scope() { return *window->scope; }
    store::RecordBox<SavedAuthData> authData() { return main.instance->boxes().authData(); }
    const store::Box& settingsBox() { return window->boxes->box("settings"); }

    // A login form of the place, begun, once the engine has started; the
    // form opened before goes.
    LoginNotifier& open(LoginPlace place = LoginPlace::screen) {
        form.reset();
        form.emplace(scope(), place);
        (*form)->begin();
        use(**form);
        EXPECT_TRUE(test_support::waitUntil([&] {
            const auto controller = scope().read(sipControllerProvider);
            return controller->engineStart()->isDone();
        }));
        return **form;
    }
    // The form that type, signIn and attemptEnded work on.
    void use(LoginNotifier& notifier) { login_ = &notifier; }

    // Types the sign-in of `user` at the proxy afresh, which clears the
    // server's marks as typing does.
    void type(const std::string& user, const std::string& password, const std::string& proxy) {
        const std::pair<void (LoginNotifier::*)(const QString&), std::string> typed[] = {
            {&LoginNotifier::setDomain, domain},
            {&LoginNotifier::setUsername, user},
            {&LoginNotifier::setPassword, password},
            {&LoginNotifier::setProxy, proxy}};
        for (const auto& [set, text] : typed) {
            (login_->*set)(QString());
            (login_->*set)(QString::fromStdString(text));
        }
    }
    // Types it and presses Login.
    void signIn(const std::string& user, const std::string& password, const std::string& proxy) {
        type(user, password, proxy);
        login_->auth();
    }
    // Waits for the attempt to end.
    bool attemptEnded() {
        return test_support::waitUntil([&] { return !login_->state().attemptRunning; }, std::chrono::seconds(30));
    }
    // The toast the attempt ended with; empty when none.
    QString toast() const {
        const LoginOverlay& overlay = login_->state().overlay;
        return overlay.kind == LoginOverlay::Kind::toast ? overlay.text : QString();
    }

    static inline peers::FakePbx* pbx = nullptr;
    // At the real time: the tokens the fake signs expire in it.
    platform::VirtualScheduler clock{platform::WallClock::now()};
    platform::ScopedScheduler useClock{clock};
    store::TempFolder folder;
    std::string deploymentFile = (folder.path() / "deployment.json").string();
    test_support::ScopedEnv useDeployment{Deployment::fileVariable, deploymentFile};
    test_support::BareMainInstance main;
    corvala::Console console;
    test_support::HookFakes hooks;
    test_support::Kamailio registrar{"registrar.cfg", {{"PASSWORD", peers::FakePbx::kOperator.password}}};
    store::TempFolder documents;
    std::optional<corvala::ControllerWindow> window{
        std::in_place, corvala::shippedDocumentsIn(documents.path()), [](test_support::HookFakes& fakes) {
            auto handles = corvala::realCallControlOverrides(fakes);
            handles.push_back(subscriptionAccountProvider.overrideWith(
                [](platform::state::Ref& ref) -> std::shared_ptr<SubscriptionAccount> {
                    return ref.read(sipControllerProvider);
                }));
            handles.push_back(sipRegistrationPortProvider.overrideWith(
                [](platform::state::Ref& ref) -> std::shared_ptr<SipRegistrationPort> {
                    return std::make_shared<SipRegistrationControl>(ref);
                }));
            return handles;
        }(hooks)};
    // Both end before the scope they watch: a window of widgets, and the form
    // open without widgets.
    std::unique_ptr<QWidget> screen;
    std::optional<OpenForm> form;
    LoginNotifier* login_ = nullptr;
};

}  // namespace corvala::auth
