// The side menu's account actions against the fake PBX: the personal-account
// page and signing out.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include "app/features/settings/screens/account_actions.h"
#include "app/session/account/endpoint.h"
#include "app/session/instance/instance_handles.h"
#include "platform/overlays/alert_host.h"
#include "platform/overlays/loading_overlay.h"
#include "tests/app/features/settings/screens/recording_ports.h"
#include "tests/peers/fake_pbx_peer.h"
#include "tests/support/event_loop.h"
#include "tests/support/main_instance.h"
#include "tests/support/pbx_sign_in.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/suite_pbx.h"

namespace corvala {
namespace {

using peers::FakePbx;

// Builds a rule that makes the fake PBX answer one method and path with the given status. Without
// a body argument the rule's body stays unset, which differs from an empty string.
peers::fake_pbx::ScriptRule answer(const std::string& method, const std::string& path, int status,
                           std::optional<std::string> body = std::nullopt) {
    peers::fake_pbx::ScriptRule rule;
    rule.method = method;
    rule.path = path;
    rule.status = status;
    rule.body = std::move(body);
    return rule;
}

// Gathers the non-empty label texts of all open alert cards in one list, without telling titles
// from messages. An empty result therefore stands for no visible alert text, and callers search it
// for a whole label text, not for a part of one.
QStringList alertCardTexts(QWidget& window) {
    QStringList texts;
    for (const auto& alert : platform::overlays::AlertHost::of(&window)->openAlerts()) {
        for (auto* label : alert.card()->findChildren<QLabel*>()) {
            if (!label->text().isEmpty()) texts << label->text();
        }
    }
    return texts;
}

// One fake PBX serves the whole suite, while the screen, launcher and session are new for each
// test. State left on the PBX by one test is therefore cleared in SetUp.
class AccountActions : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pbx_ = test_support::startSuitePbx(); }
    static void TearDownTestSuite() { test_support::stopSuitePbx(pbx_); }

    // The order matters. The endpoint is set before signing in so that the session belongs to the
    // suite's PBX, and the rules and requests are cleared last so that the sign-in does not count
    // among the requests a test expects.
    void SetUp() override {
        screen_ = std::make_unique<test_support::ScreenFixture>(
            test_support::SignedIn::user, "en",
            std::vector{settings_pages::urlLauncherProvider.overrideWithValue(
                std::shared_ptr<settings_pages::UrlLauncher>(launcher_))});
        screen_->scope().set(endpointProvider, pbx_->endpoint());
        test_support::signInToPbx(screen_->scope(), FakePbx::kOperator);
        page_ = new QWidget;
        platform::overlays::AlertHost::install(screen_->mount(page_, {425, 600}));
        pbx_->clearRules();
        pbx_->clearRequests();
    }

    static FakePbx* pbx_;
    test_support::MainInstance main_;
    // Created with the fixture, before SetUp hands it to the provider override, so the test and
    // the page share one recorder.
    std::shared_ptr<RecordingUrlLauncher> launcher_ = std::make_shared<RecordingUrlLauncher>();
    std::unique_ptr<test_support::ScreenFixture> screen_;
    QWidget* page_ = nullptr;
};

FakePbx* AccountActions::pbx_ = nullptr;

// Runs the same request through several answers and checks both outcomes each time: the addresses
// handed to the launcher and the alerts on the window.
TEST_F(AccountActions, ThePersonalAccountOpensOnlyAWebAddressAndAFailedRequestSaysSo) {
    struct Case {
        const char* name;
        int status;
        const char* body;
        const char* opened;  // null: nothing
        const char* alert;   // null: none
    };
    // The usable address comes back with "&lk_new" added to its query: "?a=1" becomes
    // "?a=1&lk_new". An empty, numeric or script address in a successful answer opens nothing and
    // raises no alert; only the failed request does.
    const Case cases[] = {
        {"a web address", 200, R"({"url":"https://host/cab?a=1"})", "https://host/cab?a=1&lk_new", nullptr},
        {"empty", 200, R"({"url":""})", nullptr, nullptr},
        {"a number", 200, R"({"url":5})", nullptr, nullptr},
        {"a script", 200, R"j({"url":"javascript:alert(1)"})j", nullptr, nullptr},
        {"the request fails", 500, R"({"detail":"x"})", nullptr,
         "Ошибка при переходе в личный кабинет"},
    };
    const std::string path = "/webapi/domain/tools/iframe_url";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The page and PBX are shared by all rounds, so the previous rule and the recorded
        // addresses must go first. Otherwise an earlier answer or address could decide this case.
        pbx_->clearRules();
        pbx_->addRule(answer("GET", path, c.status, c.body));
        launcher_->opened.clear();
        // Shared ownership keeps the flag valid for the coroutine even if the wait below gives up
        // and the test returns first.
        const auto done = std::make_shared<bool>(false);
        // The lambda takes everything as parameters because a coroutine copies its parameters into
        // its frame, while captures live in the lambda object. That object is a temporary here and
        // would be gone by the time the coroutine resumes.
        [](platform::state::Scope& scope, QWidget* page, std::shared_ptr<bool> done) -> QCoro::Task<> {
            co_await settings_pages::openPersonalAccount(scope, page);
            *done = true;
        }(screen_->scope(), page_, done);
        ASSERT_TRUE(test_support::waitUntil([&] { return *done; }));
        EXPECT_EQ(launcher_->opened, c.opened ? QStringList{c.opened} : QStringList{});
        const QStringList alerts = alertCardTexts(*page_->window());
        if (c.alert) {
            EXPECT_TRUE(alerts.contains(QString::fromUtf8(c.alert))) << alerts.join('|').toStdString();
            // Closes the alerts so that they cannot show up in a later case that expects none.
            for (const auto& open : platform::overlays::AlertHost::of(page_)->openAlerts()) open.dismiss();
        } else {
            EXPECT_TRUE(alerts.isEmpty()) << alerts.join('|').toStdString();
        }
    }
}

TEST_F(AccountActions, AFailedSignOutShowsTheToastAndKeepsTheSession) {
    struct Case {
        const char* name;
        bool reachable;
    };
    // The unreachable case must stay last: it replaces the endpoint in the scope, and nothing in
    // the loop sets it back.
    for (const Case c : {Case{"the PBX answers 500", true}, Case{"the PBX is unreachable", false}}) {
        SCOPED_TRACE(c.name);
        pbx_->clearRules();
        pbx_->addRule(answer("DELETE", "/webapi/auth", 500, R"({"detail":"x"})"));
        // Taken before the attempt, so the comparison afterwards shows that the failure left the
        // session data unchanged.
        const auto session = screen_->scope().read(authorizationDataProvider);
        if (!c.reachable) screen_->scope().set(endpointProvider, std::string("127.0.0.1:9"));
        const auto done = std::make_shared<bool>(false);
        [](platform::state::Scope& scope, QWidget* page, std::shared_ptr<bool> done) -> QCoro::Task<> {
            co_await settings_pages::logOut(scope, page);
            *done = true;
        }(screen_->scope(), page_, done);
        ASSERT_TRUE(test_support::waitUntil([&] { return *done; }));
        auto* overlay = platform::overlays::LoadingOverlay::of(page_);
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->text(), "Error exiting app, please try again");
        EXPECT_EQ(screen_->scope().read(authorizationDataProvider), session);
        if (c.reachable) {
            // The log was last cleared in SetUp, so this 1 is the single DELETE of the first
            // round: a refused sign-out is not repeated.
            EXPECT_EQ(pbx_->requests().size(), 1u);
        }
    }
}

TEST_F(AccountActions, ExitEndsTheProgramAlsoWhenThePbxIsUnreachable) {
    screen_->scope().set(endpointProvider, std::string("127.0.0.1:9"));
    // Declared outside the timer's lambda so that the task lives until the event loop has
    // returned.
    QCoro::Task<> exiting;
    // The zero timer delays the exit until exec() is running, since a quit requested before the
    // loop starts has no effect.
    QTimer::singleShot(0, [&] { exiting = settings_pages::exitProgram(screen_->scope(), page_); });
    // If the exit never comes, this ends the loop with 99 so that the test fails instead of
    // hanging.
    QTimer::singleShot(test_support::safetyTimeout, [] { QCoreApplication::exit(99); });
    EXPECT_EQ(QApplication::exec(), 0);
}

}  // namespace
}  // namespace corvala
