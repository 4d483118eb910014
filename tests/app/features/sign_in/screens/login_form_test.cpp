// The login form offscreen: field errors and the window's room for them,
// server marks, the eye, the focus, the submit and the dialog form.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <chrono>

#include "app/features/sign_in/screens/captcha.h"
#include "app/features/sign_in/screens/login.h"
#include "app/features/sign_in/screens/login_form.h"
#include "app/features/sign_in/screens/login_text_field.h"
#include "app/session/instance/package_info.h"
#include "app/session/window/window_state_notifier.h"
#include "platform/animation.h"
#include "tests/app/features/sign_in/state/login_fixture.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_window_port.h"

namespace corvala::auth {
namespace {

using namespace std::chrono_literals;

// The tests mount a login, drive it with real key and mouse events, and read back the fields'
// error lines, the login state and the window's height. Errors come from two sources: the form's
// own check for empty fields, and the marks the state holds for the server. The window grows and
// shrinks on the fixture's clock, so heights are read after advancing it and compared with one
// taken after mounting. Sign-in attempts end through the event loop instead and are awaited there.
class LoginForm : public LoginFixture {
protected:
    Login& mount(LoginPlace place = LoginPlace::screen) {
        auto* login = new Login(screen.scope(), place);
        screen.mount(login, {360, 625});
        // The login fills its form from the saved logins after mounting, so pending events run
        // before a test reads a field.
        QApplication::processEvents();
        return *login;
    }
    // A press of Login; once an attempt ended, the fields check themselves on every change.
    static bool pressedAndEnded(Login& login) {
        QTest::mouseClick(&login.form().loginButton(), Qt::LeftButton);
        // A press that the form's own check or a server mark stops also counts as ended; false
        // means the attempt outlasted the wait.
        return test_support::waitUntil([&] { return !login.state().attemptRunning; });
    }

    // The keys go in one at a time and add to the text already there, so the field sees an edit
    // for each character.
    static void type(LoginTextField& field, const QString& text) { QTest::keyClicks(&field.lineEdit(), text); }
};

TEST_F(LoginForm, EmptyFieldsShowTheirErrorsAndTheWindowMakesRoomStepByStep) {
    auto& form = mount().form();
    // With the username filled, exactly two checked fields fail, which gives two steps of 20 and a
    // final growth of 40.
    type(form.usernameField(), "ivan");
    const int height = windowHeight();

    EXPECT_FALSE(form.validate());
    EXPECT_EQ(form.domainField().errorLine(), "Field nimbo domain cannot be empty");
    EXPECT_EQ(form.usernameField().errorLine(), "");
    EXPECT_EQ(form.passwordField().errorLine(), "Field password cannot be empty");
    EXPECT_EQ(form.proxyField().errorLine(), "") << "the proxy is never checked";
    // One frame past the animation's length, so the first step has surely reached its end.
    test_support::advanceThroughSizeSteps(clock, WindowPort::sizeAnimationLength + platform::Animation::frameInterval);
    EXPECT_EQ(windowHeight(), height + 20);
    // The extra frame is taken off again: both advances add up to the animation's length plus the
    // pause, the last moment at which the height must still be 20 above the start.
    test_support::advanceThroughSizeSteps(clock, WindowStateNotifier::sizeStepPause - platform::Animation::frameInterval);
    EXPECT_EQ(windowHeight(), height + 20) << "the second step waits for the pause after the first";
    test_support::advanceThroughSizeSteps(clock, 1s);
    EXPECT_EQ(windowHeight(), height + 40);

    // The same two errors are found again; asking for room a second time would end at height + 80.
    form.validate();
    test_support::advanceThroughSizeSteps(clock, 1s);
    EXPECT_EQ(windowHeight(), height + 40) << "a field asks for its room once";
}

TEST_F(LoginForm, TypingIntoTheFieldsInErrorRemovesTheErrorsAndGivesTheRoomBack) {
    auto& login = mount();
    auto& form = login.form();
    type(form.usernameField(), "ivan");
    const int height = windowHeight();
    // The attempt fails on the empty domain and password, and its end makes the fields check
    // themselves, so the typing below removes the errors without another press.
    ASSERT_TRUE(pressedAndEnded(login));
    test_support::advanceThroughSizeSteps(clock, 2s);
    ASSERT_EQ(windowHeight(), height + 40);

    type(form.domainField(), "demo.pbx.test");
    type(form.passwordField(), "secret");
    EXPECT_EQ(form.domainField().errorLine(), "");
    EXPECT_EQ(form.passwordField().errorLine(), "");
    test_support::advanceThroughSizeSteps(clock, 2s);
    EXPECT_EQ(windowHeight(), height);
}

TEST_F(LoginForm, ServerMarksNameTheFieldAndAnyEditOfAMarkedKindClearsThemAll) {
    using enum LoginErrorTypes;
    auto& login = mount();
    auto& state = login.notifier();
    auto& form = login.form();
    type(form.domainField(), "demo.pbx.test");
    type(form.usernameField(), "ivan");
    type(form.passwordField(), "secret");
    type(form.proxyField(), "sip:proxy.test");
    // The mark is set after the typing, since typing into one of the first three fields would
    // clear it.
    state.setFieldErrors({domain});
    ASSERT_TRUE(pressedAndEnded(login)) << "a marked field keeps the attempt from the PBX";

    // The captcha's answer counts as a marked kind although its block is not shown here. The proxy
    // is left out and tested on its own below.
    LoginTextField* const edited[] = {&form.domainField(), &form.usernameField(), &form.passwordField(),
                                      &form.captcha().answer()};
    for (auto* field : edited) {
        // The previous round's edit cleared all the marks, so they are set afresh. They show
        // without a call of validate because an attempt has already ended.
        state.setFieldErrors({domain, username, password, captcha, endpoint});
        EXPECT_EQ(form.domainField().errorLine(), "Nimbo Domain: please check value");
        EXPECT_EQ(form.usernameField().errorLine(), "Username: please check value");
        EXPECT_EQ(form.passwordField().errorLine(), "Password: please check value");
        EXPECT_EQ(form.proxyField().errorLine(), "");
        // The fields were filled above, so with the marks gone their lines become empty instead of
        // falling back to the error for an empty field; the domain, for example, now reads
        // "demo.pbx.test1".
        type(*field, "1");
        EXPECT_THAT(login.state().fieldErrors, ::testing::IsEmpty()) << field->label().toStdString();
        EXPECT_EQ(form.domainField().errorLine(), "");
        EXPECT_EQ(form.passwordField().errorLine(), "");
    }
    state.setFieldErrors({domain});
    type(form.proxyField(), "1");
    EXPECT_EQ(form.domainField().errorLine(), "Nimbo Domain: please check value") << "the proxy clears no mark";
}

TEST_F(LoginForm, TheEyeTogglesThePasswordsDotsAndTheDomainFieldHasTheFocus) {
    auto& form = mount().form();
    EXPECT_EQ(QApplication::focusWidget(), &form.domainField().lineEdit());
    EXPECT_EQ(form.passwordField().lineEdit().echoMode(), QLineEdit::Password);
    QTest::mouseClick(&form.eyeButton(), Qt::LeftButton);
    EXPECT_EQ(form.passwordField().lineEdit().echoMode(), QLineEdit::Normal);
    // The second click shows that the button toggles and does not merely reveal the password.
    QTest::mouseClick(&form.eyeButton(), Qt::LeftButton);
    EXPECT_EQ(form.passwordField().lineEdit().echoMode(), QLineEdit::Password);
}

TEST_F(LoginForm, MenusAreOfferedOnlyWithEntriesAndAPickedUserFillsTheForm) {
    {
        // This form is mounted before anything is stored. The entries saved below are read through
        // a newly mounted one.
        auto& form = mount().form();
        EXPECT_FALSE(form.domainMenu().isEnabled());
        EXPECT_FALSE(form.usernameMenu().isEnabled());
        EXPECT_FALSE(form.proxyMenu().isEnabled());
    }
    // The last number is the use count that orders the menu: anna with 2 comes first and fills the
    // form, so boris with 1 is the entry at index 1 picked below.
    save("a.test", "anna", 2);
    save("a.test", "boris", 1, "boris-pw");
    setSetting("proxies", store::Value::TextList{"sip:p1.test"});
    auto& form = mount().form();
    ASSERT_TRUE(form.usernameMenu().isEnabled());
    EXPECT_EQ(form.domainField().lineEdit().text(), "a.test");
    form.usernameMenu().menu()->actions().at(1)->trigger();
    EXPECT_EQ(form.usernameField().lineEdit().text(), "boris");
    EXPECT_EQ(form.passwordField().lineEdit().text(), "boris-pw");
    form.proxyMenu().menu()->actions().at(0)->trigger();
    EXPECT_EQ(form.proxyField().lineEdit().text(), "sip:p1.test");
}

TEST_F(LoginForm, EnterInAFieldAndTheButtonSignInUnlessAnAttemptRuns) {
    writeDeployment("127.0.0.1:1");  // refuses at once
    auto& login = mount();
    auto& form = login.form();
    int attempts = 0;
    const auto counting = screen.scope().listen(loginStateProvider(login.notifier().key()),
                                                [&](const LoginState* previous, const LoginState& next) {
                                                    // Counts only the change from idle to running, so
                                                    // other state changes during an attempt, such as
                                                    // loading, add nothing.
                                                    if (next.attemptRunning && !previous->attemptRunning) ++attempts;
                                                });
    const auto ended = [&] { return test_support::waitUntil([&] { return !login.state().attemptRunning; }); };
    // The fields are still empty, so these three attempts end at the form's check, yet each one
    // counts as started.
    QTest::keyClick(&form.domainField().lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(ended());
    QTest::keyClick(&form.proxyField().lineEdit(), Qt::Key_Enter);
    ASSERT_TRUE(ended());
    QTest::mouseClick(&form.loginButton(), Qt::LeftButton);
    ASSERT_TRUE(ended());
    EXPECT_EQ(attempts, 3);

    type(form.domainField(), "demo.pbx.test");
    type(form.usernameField(), "ivan");
    type(form.passwordField(), "secret");
    QTest::mouseClick(&form.loginButton(), Qt::LeftButton);
    // Loading shows that the fourth attempt is under way, so the click and the Return below meet a
    // running one.
    ASSERT_TRUE(test_support::waitUntil([&] { return login.state().loading; }));
    EXPECT_EQ(form.loginButton().text(), "");
    QTest::mouseClick(&form.loginButton(), Qt::LeftButton);
    QTest::keyClick(&form.passwordField().lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(ended());
    // Had the click and the Return each started an attempt, the count would be 6.
    EXPECT_EQ(attempts, 4);
    EXPECT_EQ(login.state().overlay.text, "Error connecting to https://127.0.0.1:1/webapi");
}

TEST_F(LoginForm, OnlyTheLoginScreenHasTitleBadgeAndWindowSteps) {
    // The growth of 60 is three empty fields at 20 each; in the dialog the same three errors must
    // leave the window's height alone.
    struct Case {
        LoginPlace place;
        bool framed;
        int growth;
    };
    // Three required fields empty.
    for (const Case c : {Case{LoginPlace::screen, true, 60}, Case{LoginPlace::changeUser, false, 0}}) {
        auto& login = mount(c.place);
        // Taken anew for each place, so the 60 gained by the first case does not count in the
        // second.
        const int height = windowHeight();
        const auto labels = login.findChildren<QLabel*>();
        const bool titled = std::any_of(labels.begin(), labels.end(), [](QLabel* label) {
            return label->text() == "Orvanta Nimbo" && label->isVisible();
        });
        EXPECT_EQ(titled, c.framed);
        EXPECT_EQ(login.versionBadge() != nullptr, c.framed);
        if (login.versionBadge()) {
            const auto version = QString::fromStdString("v." + PackageInfo::ofThisBuild().version);
            EXPECT_TRUE(login.versionBadge()->findChild<QLabel*>()->text() == version);
        }
        login.form().validate();
        // Long enough for three steps one after the other, and for the dialog time in which
        // unwanted growth would show.
        test_support::advanceThroughSizeSteps(clock, 3s);
        EXPECT_EQ(windowHeight(), height + c.growth) << "framed " << c.framed;
    }
}

}  // namespace
}  // namespace corvala::auth
