// The alert of an automatic unregistration on the login screen.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include "app/features/sign_in/screens/login.h"
#include "app/session/account/sign_in_flags.h"
#include "tests/app/features/sign_in/state/login_fixture.h"

namespace corvala::auth {
namespace {

// The class adds nothing to its base. Both tests put an account into isUnregTrownProvider before
// they build a Login, mount it and let queued events run, after which the alert is open. One test
// closes it by a press, which resets the provider as well; the other deletes the screen, which
// leaves the provider's value alone.
class LoginUnregistration : public LoginFixture {};

TEST_F(LoginUnregistration, NamesTheAccountAndBothOkAndTheCrossClearIt) {
    for (const char* press : {"Ok", "alertClose"}) {
        SCOPED_TRACE(press);
        screen.scope().set(isUnregTrownProvider, std::optional<std::string>("ivan@demo.pbx.test"));
        auto* login = new Login(screen.scope(), LoginPlace::screen);
        screen.mount(login, {360, 625});
        QApplication::processEvents();
        const auto alert = login->unregistrationAlert();
        ASSERT_TRUE(alert.isOpen());
        QStringList texts;
        for (const auto* label : alert.card()->findChildren<QLabel*>()) texts << label->text();
        // The title is set as rich text for its line height.
        EXPECT_TRUE(texts.join('|').contains(">Automatic unregistration<")) << texts.join('|').toStdString();
        EXPECT_TRUE(texts.contains("Registration of ivan@demo.pbx.test was opened from another node"));

        // The same word is tried as an object name first and as a button's text second, and a
        // match by text replaces one by name. That lets one loop cover both presses.
        QAbstractButton* button = alert.card()->findChild<QAbstractButton*>(press);
        for (auto* candidate : alert.card()->findChildren<QAbstractButton*>()) {
            if (candidate->text() == press) button = candidate;
        }
        // Stops the test here when neither search matched, since mouseClick would otherwise get a
        // null widget.
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_FALSE(alert.isOpen());
        EXPECT_EQ(screen.scope().read(isUnregTrownProvider), std::nullopt);
    }
}

// The alert lives on the window, which outlives a login screen that goes.
TEST_F(LoginUnregistration, TheAlertClosesWithTheLoginScreenAndTheNoticeStays) {
    screen.scope().set(isUnregTrownProvider, std::optional<std::string>("ivan@demo.pbx.test"));
    auto* login = new Login(screen.scope(), LoginPlace::screen);
    screen.mount(login, {360, 625});
    QApplication::processEvents();
    const auto alert = login->unregistrationAlert();
    ASSERT_TRUE(alert.isOpen());
    // The alert was taken by value before this delete, so isOpen() can still be asked when login
    // is gone.
    delete login;
    EXPECT_FALSE(alert.isOpen());
    EXPECT_EQ(screen.scope().read(isUnregTrownProvider), "ivan@demo.pbx.test");
}

}  // namespace
}  // namespace corvala::auth
