// The whole home page over the real SIP core: Return dials the typed number
// or answers a ringing call, Escape hangs up.
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTextDocumentFragment>
#include <QVBoxLayout>
#include <regex>

#include "app/features/calls/state/dial_field.h"
#include "app/features/home/screens/call_control_intent.h"
#include "app/features/home/screens/dial/dial_number_input.h"
#include "app/features/home/screens/dial/dialer.h"
#include "app/features/home/screens/home.h"
#include "app/session/account/endpoint.h"
#include "app/shell/startup/call_keys.h"
#include "tests/app/shell/sip/sip_screen_fixture.h"
#include "tests/peers/fake_pbx/demo_domain.h"
#include "tests/support/main_instance.h"
#include "tests/support/pbx_sign_in.h"
#include "tests/support/suite_pbx.h"

using namespace test_support;

namespace corvala {
namespace {

using enum telvox::PjsipInvState;
using test_support::waitUntil;

// Stands for the main window's root: it acts on the page's call requests.
class CallControlRoot : public QWidget {
public:
    // Only a reference is kept, so the scope must outlive this widget.
    explicit CallControlRoot(platform::state::Scope& scope) : scope_(scope) {}

protected:
    bool event(QEvent* event) override {
        // This check is what makes the static_cast below valid. Other events must go on to
        // QWidget, which handles painting, layout and input.
        if (event->type() != CallControlIntent::eventType()) return QWidget::event(event);
        event->accept();
        performCallControl(scope_, static_cast<CallControlIntent*>(event)->answer());
        return true;
    }

private:
    platform::state::Scope& scope_;
};

// Mounts the whole Home page under a CallControlRoot and works it from the keyboard. type() fills
// the dialer's number field, and press() sends a key to the focused widget. A call request raised
// by the page arrives at the root as a CallControlIntent, which the root carries out on the same
// scope the tests read. The tests follow the call through its state and the far end's messages.
class HomeThroughSipp : public SipScreenFixture {
protected:
    HomeThroughSipp() {
        auto* root = new CallControlRoot(scope());
        auto* column = new QVBoxLayout(root);
        column->setContentsMargins(0, 0, 0, 0);
        home = new Home(scope());
        column->addWidget(home);
        // Focus asked for before the window is shown is given once the window becomes active.
        // press() depends on it, as it sends its keys to the focused widget.
        home->dialer().numberField().setFocus();
        mount(root, test_support::mainWindowSize);
    }
    // The page and the window's state end before the instance they read: an
    // operator's menu holds the window-state notifier, which lets go of the
    // instance's window when it ends.
    ~HomeThroughSipp() override {
        // Members of a derived class are destroyed before those of its base, so without these two
        // resets main would go first. home must not be used after this point.
        screen.reset();
        window.reset();
    }

    void type(const char* number) { QTest::keyClicks(&home->dialer().numberField(), number); }
    // The key goes wherever the focus is, as a user's would, so some widget must have it.
    void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
    std::string number() { return scope().read(dialNumberProvider); }

    BareMainInstance main;
    Home* home = nullptr;
};

TEST_F(HomeThroughSipp, ReturnDialsTheTypedNumberInTheDomainAndEmptiesTheField) {
    auto farEnd = answeringAs("123");
    type("123");
    press(Qt::Key_Return);
    // Read straight after the key press, so the field has to be emptied while the key is handled
    // and not once the call connects.
    EXPECT_EQ(number(), "");
    const auto id = firstCall();
    ASSERT_TRUE(id);
    ASSERT_TRUE(waitUntil([&] { return stateOf(*id) == pjsipInvStateConfirmed; }));
    press(Qt::Key_Escape);
    ASSERT_TRUE(farEnd->passed()) << farEnd->output();
    EXPECT_TRUE(std::regex_search(farEnd->messages(), std::regex("INVITE sip:123@127\\.0\\.0\\.1[;: ]")))
        << farEnd->messages();
}

TEST_F(HomeThroughSipp, ReturnAnswersARingingCallAndEscapeHangsItUp) {
    // With a number in the field, Return could either dial 55 or answer the call. Finding 55 still
    // there afterwards shows that it answered.
    type("55");
    auto caller = callingIn();
    const auto id = firstCall();
    ASSERT_TRUE(id);
    // Return is pressed only once the call is ringing, for before that it could be taken as a
    // request to dial.
    ASSERT_TRUE(waitUntil([&] { return stateOf(*id) == pjsipInvStateEarly; }));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return stateOf(*id) == pjsipInvStateConfirmed; }));
    EXPECT_EQ(number(), "55") << "a ringing call takes Return past the dial area";
    press(Qt::Key_Escape);
    ASSERT_TRUE(caller->passed()) << caller->output();
    EXPECT_NE(caller->messages().find("SIP/2.0 200 OK"), std::string::npos) << caller->messages();
    // A BYE ends only a call that was set up, so this also shows that Escape came after the answer
    // and did not decline the call.
    EXPECT_NE(caller->messages().find("BYE sip:"), std::string::npos) << caller->messages();
}

// The operator signed in to the fake PBX too, whose domain settings and
// service-bus sign-in the test scripts.
class HomeAlertsThroughSipp : public HomeThroughSipp {
protected:
    // This function hides the one in the base class, and gtest calls only this one, so the base's
    // set-up is called by hand. The PBX started here is shared by the tests of the suite.
    static void SetUpTestSuite() {
        HomeThroughSipp::SetUpTestSuite();
        pbx = test_support::startSuitePbx();
    }
    static void TearDownTestSuite() { test_support::stopSuitePbx(pbx); }
    // The PBX outlives each test, so its scripted replies are removed here, or they would answer
    // the next test's requests.
    ~HomeAlertsThroughSipp() override { pbx->clearRules(); }

    // The demo domain's settings with card type 2 and these addresses.
    static nlohmann::ordered_json settingsWith(const std::string& serviceBus, const std::string& broker) {
        // This is a copy, so the changes below do not reach the demo data.
        auto settings = peers::fake_pbx::DemoDomain::defaultData().at("domainSettings");
        const std::string base = "https://" + pbx->endpoint();
        settings["s112Type"] = 2;
        settings["s112Url"] = base + "/s112/card";
        // An empty path stays empty and does not turn into the bare base address: "" gives "",
        // while "/pellix" gives the PBX's address followed by /pellix.
        settings["s112"] = {{"rabbitUrl", broker}, {"pellixUrl", serviceBus.empty() ? serviceBus : base + serviceBus}};
        return settings;
    }

    // Signs the operator in; the settings are asked for two seconds later.
    void signInAsOperator() {
        scope().set(endpointProvider, pbx->endpoint());
        test_support::signInToPbx(scope(), peers::FakePbx::kOperator);
        // The clock is moved by hand, so the delay passes at once. Rules for the settings request
        // must be added before this call, or the request would get the PBX's ordinary reply.
        clock.advance(std::chrono::seconds(2));
    }

    // The title and description of the alert once one is open.
    std::pair<std::string, std::string> alertShown() {
        std::pair<std::string, std::string> shown;
        // The result of the wait is not checked: if no alert opens, both strings stay empty and
        // the caller's comparison fails.
        waitUntil([&] {
            const auto open = platform::overlays::AlertHost::of(home)->openAlerts();
            if (open.empty()) return false;
            QStringList texts;
            // Labels without visible text are skipped, so the first two left are the title and the
            // description. value() gives an empty string where there are fewer.
            for (const auto* label : open.front().card()->findChildren<QLabel*>()) {
                const QString text = QTextDocumentFragment::fromHtml(label->text()).toPlainText();
                if (!text.isEmpty()) texts << text;
            }
            shown = {texts.value(0).toStdString(), texts.value(1).toStdString()};
            return true;
        });
        return shown;
    }

    static peers::FakePbx* pbx;
};

peers::FakePbx* HomeAlertsThroughSipp::pbx = nullptr;

peers::fake_pbx::ScriptRule scriptedReply(std::string method, std::string path, int status, std::string body) {
    peers::fake_pbx::ScriptRule rule;
    rule.method = std::move(method);
    rule.path = std::move(path);
    rule.status = status;
    rule.body = std::move(body);
    return rule;
}

TEST_F(HomeAlertsThroughSipp, AMissingServiceBusAddressIsReportedAsACardError) {
    // The broker's address is filled in, so the service bus address is the only one missing.
    pbx->addRule(scriptedReply("GET", "/webapi/domain/settings", 200, settingsWith("", "amqp://127.0.0.1:1/").dump()));
    signInAsOperator();
    const std::pair<std::string, std::string> expected{"Error loading card",
                                                       "Tarnell ESB URL was not set in domain settings"};
    EXPECT_EQ(alertShown(), expected);
}

TEST_F(HomeAlertsThroughSipp, ARefusedServiceBusSignInIsReportedWithItsStatus) {
    pbx->addRule(
        scriptedReply("GET", "/webapi/domain/settings", 200, settingsWith("/pellix", "amqp://127.0.0.1:1/").dump()));
    // The service bus address in the settings points back at the fake PBX, so the sign-in request
    // arrives here as /pellix/auth/token. The 401 of this reply is the status expected in the
    // alert's text.
    pbx->addRule(scriptedReply("POST", "/pellix/auth/token", 401, "{}"));
    signInAsOperator();
    const std::pair<std::string, std::string> expected{"Error loading data",
                                                       "Error authenticating in Tarnell ESB: status code 401"};
    EXPECT_EQ(alertShown(), expected);
}

}  // namespace
}  // namespace corvala
