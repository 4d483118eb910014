/*
 * Opens alerts over a page in a real window and drives them with mouse and keyboard, checking
 * which callbacks run and whether the alert stays open. The fixture mounts the page and installs
 * the alert host in its window, which an alert needs before it can be shown. A table goes through
 * the ways to leave an alert under different options. The other tests look into the card for its
 * language, focus, picture and description, and check the error raised where no host is installed.
 */
#include "app/ui/components/alert.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include "app/session/instance/instance_handles.h"
#include "app/ui/icons/icon_storage.h"
#include "app/ui/icons/svg_icon.h"
#include "tests/support/screen_fixture.h"

namespace components {
namespace {

using platform::overlays::AlertHandle;

// The ways a user can leave an alert, each turned into a real input event by the switch in the
// table test.
enum class Press { cross, ok, cancel, backdrop, escape };

// One row: the options the alert is opened with, the one input it gets, and the callbacks and open
// state expected after it.
struct AlertCase {
    const char* rule;
    bool onOk;
    bool closeFun;
    bool cancelButton;
    bool instantClose;
    Press press;
    bool staysOpen;
    std::vector<std::string> ran;
};

class AlertTest : public ::testing::Test {
protected:
    // mount() gives the window that `window` refers to. The host has to be installed there before
    // the first alert, otherwise simpleAlert throws.
    AlertTest() : window(screen.mount(page, QSize(425, 600))) { platform::overlays::AlertHost::install(window); }

    // Finds a button by its exact caption, so the text must be in the scope's current language.
    // Gives null when no button matches.
    QAbstractButton* button(const AlertHandle& alert, const QString& text) {
        for (auto* candidate : alert.card()->findChildren<QAbstractButton*>()) {
            if (candidate->text() == text) return candidate;
        }
        return nullptr;
    }

    // The members are initialised in this order: the screen and the page must exist before the
    // constructor mounts the one in the other to get the window.
    test_support::ScreenFixture screen;
    QWidget* page = new QWidget;
    QWidget& window;
};

TEST_F(AlertTest, ButtonsCrossBackdropAndEscapeRunWhatTheOptionsSay) {
    // The rows differ where a rule could be mistaken: with closeFun set and instant close on, the
    // cross runs it and leaves the alert open, while Cancel runs it and closes. The backdrop and
    // Escape close without a callback even when both are set.
    const std::vector<AlertCase> cases = {
        {"without buttons the cross closes", false, false, false, true, Press::cross, false, {}},
        {"without buttons the backdrop closes", false, false, false, true, Press::backdrop, false, {}},
        {"Ok runs onOk and closes", true, false, false, true, Press::ok, false, {"onOk"}},
        {"Ok without instant close stays open", true, false, false, false, Press::ok, true, {"onOk"}},
        {"the cross runs only closeFun", false, true, true, true, Press::cross, true, {"closeFun"}},
        {"Cancel runs closeFun and closes", false, true, true, true, Press::cancel, false, {"closeFun"}},
        {"Cancel without closeFun closes", false, false, true, true, Press::cancel, false, {}},
        {"the backdrop runs nothing", true, true, true, true, Press::backdrop, false, {}},
        {"Escape runs nothing", true, true, true, true, Press::escape, false, {}},
    };
    for (const AlertCase& test : cases) {
        SCOPED_TRACE(test.rule);
        std::vector<std::string> ran;
        AlertOptions options{.cancelButton = test.cancelButton, .insantCloseOnButtonPress = test.instantClose};
        // A callback is set only where the row asks for it, since its absence matters too: without
        // onOk there is no Ok button, and without closeFun the cross closes by itself.
        if (test.onOk) options.onOk = [&] { ran.push_back("onOk"); };
        if (test.closeFun) options.closeFun = [&] { ran.push_back("closeFun"); };
        const AlertHandle alert =
            simpleAlert(*page, screen.scope().read(corvala::textsProvider), AlertKind::error, QStringLiteral("Title"), std::nullopt, options);
        // An Ok button comes with onOk and a Cancel button with cancelButton. The Escape row has
        // both, so 2 buttons and the cross make 3.
        const int buttons = (test.onOk ? 1 : 0) + (test.cancelButton ? 1 : 0);
        EXPECT_EQ(alert.card()->findChildren<QAbstractButton*>().size(), buttons + 1) << "the cross and the buttons";
        switch (test.press) {
            case Press::cross:
                QTest::mouseClick(alert.card()->findChild<QAbstractButton*>(QStringLiteral("alertClose")),
                                  Qt::LeftButton);
                break;
            case Press::ok:
                QTest::mouseClick(button(alert, QStringLiteral("Ok")), Qt::LeftButton);
                break;
            case Press::cancel:
                QTest::mouseClick(button(alert, QStringLiteral("Cancel")), Qt::LeftButton);
                break;
            case Press::backdrop:
                // Sent to the native window and not to a widget, so Qt itself finds what lies
                // under the point near the corner, as with a real click.
                QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(3, 3));
                break;
            case Press::escape:
                // Goes to the widget that has the focus, as a key press would, so it also needs
                // the alert to have taken the focus.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                break;
        }
        EXPECT_EQ(alert.isOpen(), test.staysOpen);
        EXPECT_EQ(ran, test.ran);
        // Some rows leave their alert open. It has to go before the next row opens its own and
        // before `ran`, which the callbacks refer to, leaves scope.
        alert.dismiss();
    }
}

TEST_F(AlertTest, EnterPressesTheFocusedButtonAndTheButtonsSpeakTheScopesLanguage) {
    // Set before the texts are read for the alert below, which takes its captions from them.
    screen.scope().set(corvala::langProvider, "ru");
    int oks = 0;
    const AlertHandle alert = simpleAlert(*page, screen.scope().read(corvala::textsProvider), AlertKind::info, QStringLiteral("T"), std::nullopt,
                                          {.cancelButton = true, .onOk = [&] { ++oks; }});
    ASSERT_NE(button(alert, QString::fromUtf8("Отмена")), nullptr);
    // Ok must hold the focus without a click or Tab; the Return key below is sent to whatever is
    // focused.
    ASSERT_EQ(QApplication::focusWidget(), button(alert, QString::fromUtf8("Ок")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(oks, 1);
    EXPECT_FALSE(alert.isOpen());
}

// The three alerts stay open together, and each is examined through its own handle.
TEST_F(AlertTest, TheKindChoosesThePictureAndWithoutOneTheTitleMovesUp) {
    const auto picturePath = [](const AlertHandle& alert) {
        const auto* picture = alert.card()->findChild<icons::SvgIcon*>();
        // No picture gives an empty path, which is what the kind `none` is compared with below.
        return picture ? picture->image().path() : QString();
    };
    const auto titleTop = [](const AlertHandle& alert) {
        return alert.card()->findChildren<QLabel*>().front()->geometry().top();
    };
    const icons::x16x16& set = icons::IconStorage::x16();
    const AlertHandle error = simpleAlert(*page, screen.scope().read(corvala::textsProvider), AlertKind::error, QStringLiteral("T"), std::nullopt);
    EXPECT_EQ(picturePath(error), set.message_attention().path());
    const AlertHandle info = simpleAlert(*page, screen.scope().read(corvala::textsProvider), AlertKind::info, QStringLiteral("T"), std::nullopt);
    EXPECT_EQ(picturePath(info), set.message_info().path());
    const AlertHandle none = simpleAlert(*page, screen.scope().read(corvala::textsProvider), AlertKind::none, QStringLiteral("T"), std::nullopt);
    EXPECT_EQ(picturePath(none), QString());
    // The title without a picture must sit higher by more than the picture's height, so the room
    // around the picture goes as well and no gap is left.
    EXPECT_LT(titleTop(none) + alertStyle().pictureHeight, titleTop(info));
}

// Tells a missing description from an empty one: the first leaves the title as the only label, the
// second still adds a label with a height of its own.
TEST_F(AlertTest, TheDescriptionIsPlainTextAndAnEmptyOneStillTakesALine) {
    const auto labels = [&](const std::optional<QString>& description) {
        const AlertHandle alert =
            simpleAlert(*page, screen.scope().read(corvala::textsProvider), AlertKind::none, QStringLiteral("T"), description);
        auto found = alert.card()->findChildren<QLabel*>();
        alert.dismiss();
        return found;
    };
    EXPECT_EQ(labels(std::nullopt).size(), 1u);
    // A null QString inside the optional still counts as a description, unlike nullopt.
    const auto empty = labels(QString());
    ASSERT_EQ(empty.size(), 2u);
    EXPECT_GT(empty[1]->minimumHeight(), 0);
    // The markup must appear as typed: as rich text the label would show a bold x instead of the
    // tags.
    const auto hostile = labels(QStringLiteral("<b>x</b>"));
    EXPECT_EQ(hostile[1]->textFormat(), Qt::PlainText);
    EXPECT_EQ(hostile[1]->text(), QStringLiteral("<b>x</b>"));
}

// This widget is not in the fixture's window and has had no host installed, so the call must throw
// instead of returning a handle to nothing.
TEST_F(AlertTest, AWindowWithoutAHostIsAnError) {
    QWidget elsewhere;
    EXPECT_THROW(simpleAlert(elsewhere, screen.scope().read(corvala::textsProvider), AlertKind::info, QStringLiteral("T"), std::nullopt),
                 std::logic_error);
}

}  // namespace
}  // namespace components
