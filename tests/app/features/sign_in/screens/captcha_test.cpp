// The captcha block: the pictures it accepts, the window's room for them,
// the hint, and the reload against the fake PBX.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <chrono>

#include "app/features/sign_in/screens/captcha.h"
#include "app/features/sign_in/screens/login.h"
#include "app/features/sign_in/screens/login_form.h"
#include "nimbo_api/client/api_log.h"
#include "platform/overlays/loading_overlay.h"
#include "tests/app/features/sign_in/state/login_fixture.h"
#include "tests/peers/fake_pbx_peer.h"
#include "tests/support/api_log_capture.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_window_port.h"
#include "tests/support/suite_pbx.h"

namespace corvala::auth {
namespace {

using namespace std::chrono_literals;

// The tests put pictures as base64 text into the state of a mounted login screen and read the
// outcome from the captcha block, the state and the window's height. Showing the block and
// resizing the window run on the fixture's clock, which a test has to advance, while a reload is a
// real request to the fake PBX, awaited through the event loop. The suite shares one PBX, so the
// fixture clears its rules before it mounts a login.
QString pngBase64(QColor colour) {
    QImage image(200, 75, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

class CaptchaBlock : public LoginFixture {
protected:
    static void SetUpTestSuite() { pbx_ = test_support::startSuitePbx(); }
    static void TearDownTestSuite() { test_support::stopSuitePbx(pbx_); }

    CaptchaBlock() {
        // The PBX outlives the single test, so a 429 or a stalled answer scripted by an earlier
        // one would otherwise still apply.
        pbx_->clearRules();
        pbx_->setCaptchaRequired(true);
        writeDeployment(pbx_->endpoint());
        login_ = new Login(screen.scope(), LoginPlace::screen);
        screen.mount(login_, {360, 625});
        QApplication::processEvents();
        login_->notifier().setDomain("demo.pbx.test");
    }

    LoginNotifier& notifier() { return login_->notifier(); }
    const LoginState& state() { return login_->state(); }
    Captcha& captcha() { return login_->form().captcha(); }
    // The picture arrives, and 200 ms later the block shows.
    void showPicture(const std::optional<QString>& image) {
        // Passing nullopt takes the same path, which is how a test takes the picture away again.
        notifier().setCaptchaImage(image);
        clock.advance(Captcha::shownDelay);
    }
    void clickReload() { QTest::mouseClick(captcha().findChild<QAbstractButton*>("captchaReload"), Qt::LeftButton); }

    static inline peers::FakePbx* pbx_ = nullptr;
    Login* login_;
};

TEST_F(CaptchaBlock, ADataUrlOrBareBase64ShowsTheBlockWithItsHintAndGrowsTheWindowOnce) {
    const int height = windowHeight();
    const QString red = pngBase64(Qt::red);
    showPicture("data:image/png;base64," + red);
    ASSERT_TRUE(captcha().isBlockShown());
    const QImage shown = *captcha().picture();
    EXPECT_EQ(shown.size(), QSize(200, 75));
    EXPECT_EQ(captcha().answer().errorLine(), "Valid captcha is needed");
    test_support::advanceThroughSizeSteps(clock, 2s);
    EXPECT_EQ(windowHeight(), height + 175);

    showPicture(red);
    EXPECT_EQ(*captcha().picture(), shown) << "the same picture either way";
    // Room asked for again with each of the three pictures would end at height + 525.
    showPicture(pngBase64(Qt::blue));
    test_support::advanceThroughSizeSteps(clock, 1s);
    EXPECT_EQ(windowHeight(), height + 175) << "a new picture takes no more room";

    QTest::keyClicks(&captcha().answer().lineEdit(), "4");
    EXPECT_EQ(captcha().answer().errorLine(), "");
    EXPECT_EQ(state().captchaText, "4");

    showPicture(std::nullopt);
    test_support::advanceThroughSizeSteps(clock, 2s);
    EXPECT_FALSE(captcha().isBlockShown());
    EXPECT_EQ(windowHeight(), height);
}

TEST_F(CaptchaBlock, TextThatIsNotBase64ShowsNoBlock) {
    const int height = windowHeight();
    // Only the payload is wrong: the prefix is the one accepted above, and '@' is not in the
    // base64 alphabet.
    showPicture("data:image/png;base64,@@not base64@@");
    // Growth shows only after the size steps have run, so the clock moves before the height is
    // read.
    test_support::advanceThroughSizeSteps(clock, 1s);
    EXPECT_FALSE(captcha().isBlockShown());
    EXPECT_EQ(windowHeight(), height);
}

TEST_F(CaptchaBlock, ReloadShowsTheNewPictureWithASpinnerMeanwhile) {
    showPicture(pngBase64(Qt::red));
    const QImage first = *captcha().picture();
    clickReload();
    EXPECT_TRUE(captcha().isReloading());
    ASSERT_TRUE(test_support::waitUntil([&] { return !captcha().isReloading(); }));
    ASSERT_TRUE(captcha().picture());
    EXPECT_NE(*captcha().picture(), first);
    // The prefix is 22 characters long; the state keeps the reloaded picture as a data URL, not as
    // bare base64.
    EXPECT_EQ(state().captchaImage->left(22), "data:image/png;base64,");
}

TEST_F(CaptchaBlock, ARefusedReloadToastsAndKeepsThePictureAndTheAnswer) {
    showPicture(pngBase64(Qt::red));
    const QImage first = *captcha().picture();
    QTest::keyClicks(&captcha().answer().lineEdit(), "123");
    // The first picture went straight into the state, so the refusal meets just the reload.
    peers::fake_pbx::ScriptRule refuse;
    refuse.method = "GET";
    refuse.path = "/webapi/auth";
    refuse.status = 429;
    pbx_->addRule(refuse);

    clickReload();
    ASSERT_TRUE(test_support::waitUntil([&] { return !captcha().isReloading(); }));
    const auto* overlay = platform::overlays::LoadingOverlay::of(login_);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->text(), "Captcha is required, cannot auto-login");
    EXPECT_EQ(*captcha().picture(), first);
    EXPECT_EQ(captcha().answer().lineEdit().text(), "123");
}

// The settings' dialogs close at a click outside them, taking their form
// along while its reload still waits for the PBX.
TEST_F(CaptchaBlock, AReloadAnsweredAfterItsFormWentTouchesNothing) {
    for (const int status : {200, 429}) {
        SCOPED_TRACE(status);
        // Both rounds use the same PBX. Requests left from the 200 round would satisfy the wait
        // for a request in the 429 round at once, and the form would go before its own request
        // arrived.
        pbx_->clearRules();
        pbx_->clearRequests();
        peers::fake_pbx::ScriptRule slow;
        slow.method = "GET";
        slow.path = "/webapi/auth";
        // At 200 the rule's status stays untouched, so the rule scripts only the stall.
        if (status != 200) slow.status = status;
        slow.stall = true;
        pbx_->addRule(slow);
        auto* dialogForm = new Login(screen.scope(), LoginPlace::changeUser);
        screen.mount(dialogForm, {360, 625});
        QApplication::processEvents();
        test_support::LogCapture rest;
        dialogForm->form().captcha().findChild<QAbstractButton*>("captchaReload")->click();
        // The form may go only once the request is at the PBX; deleted earlier, it would leave no
        // answer in flight to test.
        ASSERT_TRUE(test_support::waitUntil([&] { return !pbx_->requests().empty(); }));
        delete dialogForm;
        pbx_->releaseStalled();
        // The log line shows that the client has handled the late answer. Without this wait the
        // test could pass before anything had a chance to touch the deleted form; there is no
        // further check, as surviving this point is the result.
        ASSERT_TRUE(test_support::waitUntil([&] {
            const auto lines = rest.texts();
            return std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
                return line.find("'checkAuth firstEntry': Request completed") != std::string::npos;
            });
        }));
        QApplication::processEvents();
    }
}

}  // namespace
}  // namespace corvala::auth
