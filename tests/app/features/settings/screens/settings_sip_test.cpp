// The settings over the real SIP core: the account dialogs and Logout with
// the fake PBX, and the rows that reach the registration at kamailio.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>

#include "app/features/settings/screens/common_settings.h"
#include "app/features/sign_in/screens/login.h"
#include "app/features/sign_in/screens/login_form.h"
#include "app/features/sign_in/screens/login_text_field.h"
#include "app/shell/frame/routes.h"
#include "page_rows.h"
#include "platform/router/router.h"
#include "settings_routes.h"
#include "tests/app/features/sign_in/state/sign_in_fixture.h"
#include "tests/support/fake_settings_ports.h"

namespace corvala {
namespace {

using namespace std::chrono_literals;
using settings_pages::DropdownSetting;
using settings_pages::TextSetting;

// Tests sign in through the login screen first and then work on the main routes. What happened is
// judged from the far side: the requests the fake PBX received and the REGISTERs in the
// registrar's log, beside the state in the scope.
class SettingsOverTheCore : public auth::SignInFixture {
protected:
    // The environment is a member with an initializer, so it exists by the time this body hands it
    // to the window.
    SettingsOverTheCore() { window->settingsEnvironment = environment; }

    // Signs the operator in on the login screen, then shows the main
    // window's routes at `path` in its place.
    void signedInAt(const std::string& path) {
        open();
        signIn(peers::FakePbx::kOperator.userName, peers::FakePbx::kOperator.password, registrar.address());
        ASSERT_TRUE(attemptEnded());
        ASSERT_TRUE(registered()) << toast().toStdString();
        // The login form goes before the main routes are mounted, and login_ is cleared with it; a
        // test that signs in again first points the fixture at the dialog's notifier with use().
        form.reset();  // the home screen replaces the login screen
        login_ = nullptr;
        router = new platform::router::Router(getRoutes(scope()));
        screen = test_support::mountInWindow(router, {425, 700});
        router->go(path);
        ASSERT_TRUE(arrivesAt(*router, path));
        // Drops the requests of this first sign-in, so a test can expect exactly 1 later. The
        // registrar's log is not cleared, which is why tests remember registers().size() instead.
        pbx->clearRequests();
    }
    // The status can be null, so it is checked before its info is read.
    bool registered() {
        return test_support::waitUntil([&] {
            const auto status = scope().read(sipRegStatusProvider);
            return status && status->info.regIsActive;
        });
    }
    // The login form of the open dialog, if any.
    auth::Login* dialogForm() const {
        // Searches the whole window at any depth and takes the first form found. The result is
        // null once the dialog is gone, which the tests wait for.
        const auto forms = screen->findChildren<auth::Login*>();
        return forms.empty() ? nullptr : forms.front();
    }
    std::size_t requests(const std::string& method, const std::string& path) const {
        const auto all = pbx->requests();
        return std::count_if(all.begin(), all.end(), [&](const peers::fake_pbx::Request& request) {
            return request.method == method && request.path == path;
        });
    }
    // Both fields hold the words of the log unchanged, so an expiry is compared as text, "600".
    struct Register {
        std::string transport;
        std::string expires;
    };
    // The REGISTERs kamailio took, in their order.
    std::vector<Register> registers() const {
        std::vector<Register> seen;
        std::istringstream log(registrar.log());
        const std::string mark = "REGISTER of ";
        for (std::string line; std::getline(log, line);) {
            const auto at = line.find(mark);
            if (at == std::string::npos) continue;
            // The words after the mark are taken by position: "REGISTER of 101 over udp with
            // expires 600" gives the transport udp and the expiry 600. The words between are read
            // only to step over them.
            std::istringstream words(line.substr(at + mark.size()));
            std::string user, over, with, expiresWord;
            Register taken;
            words >> user >> over >> taken.transport >> with >> expiresWord >> taken.expires;
            seen.push_back(taken);
        }
        return seen;
    }
    // Whether kamailio takes a REGISTER over the transport (with that
    // Expires, if given) after the first `after` ones.
    bool registeredAgain(std::size_t after, const std::string& transport,
                         const std::optional<std::string>& expires = std::nullopt) {
        // The log is read again on each try, so a REGISTER that arrives during the wait is found.
        return test_support::waitUntil([&] {
            const auto seen = registers();
            // With 2 earlier ones and 5 seen, only indexes 2 to 4 are looked at. The min() keeps
            // the start inside the vector if fewer than `after` are seen.
            return std::any_of(seen.begin() + static_cast<std::ptrdiff_t>(std::min(after, seen.size())), seen.end(),
                               [&](const Register& taken) {
                                   // Without a given expiry, the transport alone decides.
                                   return taken.transport == transport && (!expires || taken.expires == *expires);
                               });
        });
    }

    // Must stay above the environment, which is built with this log; members are initialized in
    // the order of their declaration.
    test_support::CallLog environmentCalls;
    std::shared_ptr<test_support::FakeEnvironment> environment =
        std::make_shared<test_support::FakeEnvironment>(environmentCalls);
    platform::router::Router* router = nullptr;
};

TEST_F(SettingsOverTheCore, ReRegisterSignsInAgainAtOnceAndClosesToHome) {
    signedInAt("/settings");
    // Counted before the click, so that the REGISTER of the first sign-in cannot pass for the new
    // one.
    const std::size_t before = registers().size();
    clickSideMenuEntry(*router, "Re-register");
    ASSERT_TRUE(arrivesAt(*router, "/"));
    EXPECT_TRUE(test_support::waitUntil([&] { return dialogForm() == nullptr; }));
    // One POST since the requests were cleared: the entry signed in once, without any typing in
    // the dialog.
    EXPECT_EQ(requests("POST", "/webapi/auth"), 1u);
    EXPECT_EQ(scope().read(authorizationDataProvider)->userName, peers::FakePbx::kOperator.userName);
    EXPECT_TRUE(registeredAgain(before, "udp")) << registrar.log();
}

TEST_F(SettingsOverTheCore, ChangeCurrentUserKeepsTheDialogAfterARefusalAndClosesOnceSignedIn) {
    signedInAt("/settings");
    clickSideMenuEntry(*router, "Change current user");
    ASSERT_TRUE(test_support::waitUntil([&] { return dialogForm() != nullptr; }));
    // From here on signIn() and attemptEnded() work on the dialog's notifier instead of the login
    // screen's.
    use(dialogForm()->notifier());
    signIn(peers::FakePbx::kSupervisor.userName, "wrong", registrar.address());
    ASSERT_TRUE(attemptEnded());
    EXPECT_EQ(login_->state().fieldErrors, std::vector{auth::LoginErrorTypes::password});
    EXPECT_FALSE(dialogForm()->form().passwordField().errorLine().isEmpty());
    // The same address shows that the refusal did not replace the form in the dialog.
    EXPECT_EQ(&dialogForm()->notifier(), login_);
    EXPECT_EQ(router->location(), "/settings");

    // After a wrong password the PBX wants the captcha's digits as well.
    login_->setCaptchaText("0");
    // The password is right this time and the captcha wrong, so the captcha must be the only field
    // reported.
    signIn(peers::FakePbx::kSupervisor.userName, peers::FakePbx::kSupervisor.password, registrar.address());
    ASSERT_TRUE(attemptEnded());
    ASSERT_EQ(login_->state().fieldErrors, std::vector{auth::LoginErrorTypes::captcha});
    EXPECT_EQ(&dialogForm()->notifier(), login_);
    login_->setCaptchaText(QString::fromStdString(pbx->captchaAnswer()));
    signIn(peers::FakePbx::kSupervisor.userName, peers::FakePbx::kSupervisor.password, registrar.address());
    ASSERT_TRUE(arrivesAt(*router, "/"));
    EXPECT_TRUE(test_support::waitUntil([&] { return dialogForm() == nullptr; }));
    // The supervisor has taken the place of the operator who signed in first.
    EXPECT_EQ(scope().read(authorizationDataProvider)->userName, peers::FakePbx::kSupervisor.userName);
    EXPECT_TRUE(registered());
}

TEST_F(SettingsOverTheCore, LogoutSignsOutAtThePbxAndShowsTheLoginScreen) {
    signedInAt("/settings");
    clickSideMenuEntry(*router, "Logout");
    ASSERT_TRUE(arrivesAt(*router, "/login"));
    EXPECT_EQ(requests("DELETE", "/webapi/auth"), 1u);
    EXPECT_EQ(scope().read(authorizationDataProvider), nullptr);
}

TEST_F(SettingsOverTheCore, TheExpiryAndTransportRowsRegisterAnew) {
    signedInAt("/settings/common");
    auto& page = *screen->findChild<settings_pages::CommonSettings*>();
    // This combo box only serves to take the focus, since the expiry row checks and saves its text
    // when it loses it.
    auto& elsewhere = row<DropdownSetting>(page, "Auto answer")->comboBox();
    auto& expiry = *row<TextSetting>(page, "Registration expires in");
    std::size_t before = registers().size();
    // An expiry of 0 would remove the binding at the registrar while the app
    // shows itself registered; too short ones registrars raise or refuse.
    for (const char* refused : {"0", "59", "1"}) {
        // 59 lies just below the lowest accepted value, 60. None of these may reach the registrar,
        // which the check over all later REGISTERs confirms.
        corvala::type(expiry, refused, elsewhere);
        EXPECT_EQ(expiry.errorText(), "Field Registration expires in takes values from 60 to 9999") << refused;
    }
    corvala::type(expiry, "600", elsewhere);
    EXPECT_EQ(expiry.errorText(), "");
    EXPECT_TRUE(registeredAgain(before, "udp", "600")) << registrar.log();
    const auto taken = registers();
    // Covers everything since `before`, so a REGISTER sent for 0, 59 or 1 would fail here. On an
    // empty range all_of is true, so it is the wait above that proves there was a new one.
    EXPECT_TRUE(std::all_of(taken.begin() + static_cast<std::ptrdiff_t>(before), taken.end(),
                            [](const Register& r) { return r.expires == "600"; }))
        << registrar.log();
    EXPECT_EQ(scope().read(settingsProvider)->regExpiresSec(), 600);

    // Counted again, so only a REGISTER sent after the change of transport can match.
    before = registers().size();
    choose(*row<DropdownSetting>(page, "Transport"), "TCP");
    EXPECT_THAT(environmentCalls.calls, testing::Contains("showTransportChangeOverlay"));
    // The test moves the clock itself, one pause per step, instead of waiting in real time.
    for (int step = 0; step < 4; ++step) clock.advance(Settings::transportStepPause);
    // The expiry saved before must survive the change of transport, hence tcp together with 600.
    EXPECT_TRUE(registeredAgain(before, "tcp", "600")) << registrar.log();
    // Looks at the last call, so the overlay has to be closed after everything else the
    // environment was asked for.
    EXPECT_TRUE(test_support::waitUntil([&] { return environmentCalls.calls.back() == "closeWaitOverlay"; }));
}

}  // namespace
}  // namespace corvala
