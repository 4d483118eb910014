/*
 * Checks that the overlay keeps input from the window it covers and gives it back afterwards. The
 * tests install it on a CoveredWindow, drive it with show, showMessage and dismiss, and read the
 * window's counters and field to see what got through. The message test puts a VirtualScheduler in
 * place first, so its time passes just when the test advances it.
 */
#include "platform/overlays/loading_overlay.h"

#include <gtest/gtest.h>

#include "covered_window.h"
#include "platform/virtual_scheduler.h"

namespace platform::overlays {
namespace {

TEST(LoadingOverlay, WhileShownItTakesClicksAndKeysAndThenGivesTheFocusBack) {
    CoveredWindow page;
    LoadingOverlay& overlay = LoadingOverlay::install(page.window);
    EXPECT_EQ(&LoadingOverlay::install(page.window), &overlay) << "one overlay per window";
    // Asked with a child of the window, of() has to find the overlay installed on the window
    // itself.
    EXPECT_EQ(LoadingOverlay::of(page.button), &overlay);

    overlay.show(QStringLiteral("Changing transport, please wait"));
    EXPECT_TRUE(overlay.isSpinning());
    EXPECT_EQ(overlay.text(), QStringLiteral("Changing transport, please wait"));
    page.clickButton();
    page.type(Qt::Key_Return);
    page.type(Qt::Key_Escape);
    page.type(Qt::Key_A);
    EXPECT_EQ(page.clicks, 0);
    EXPECT_EQ(page.shortcuts, 0);
    EXPECT_TRUE(page.field->text().isEmpty());
    EXPECT_TRUE(overlay.isShowing()) << "Escape does not end a wait";

    overlay.dismiss();
    EXPECT_FALSE(overlay.isShowing());
    EXPECT_TRUE(page.field->hasFocus());
    page.clickButton();
    EXPECT_EQ(page.clicks, 1);
}

TEST(LoadingOverlay, AMessageGoesAfterFourSecondsAndAWaitShownMeanwhileStays) {
    // Locals are destroyed in reverse order, so the page goes while the virtual clock is still
    // installed.
    VirtualScheduler clock;
    ScopedScheduler installed(clock);
    CoveredWindow page;
    LoadingOverlay& overlay = LoadingOverlay::install(page.window);

    overlay.showMessage(QStringLiteral("Captcha is required, cannot auto-login"));
    EXPECT_FALSE(overlay.isSpinning());
    clock.advance(std::chrono::milliseconds(3999));
    EXPECT_TRUE(overlay.isShowing());
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(overlay.isShowing());

    overlay.showMessage(QStringLiteral("first"));
    overlay.show(QStringLiteral("Loading..."));
    // A message timer left running by show() would come due at the very end of this advance and
    // hide the wait.
    clock.advance(LoadingOverlay::messageTime);
    EXPECT_TRUE(overlay.isShowing()) << "the wait ended the message and its timer";
    EXPECT_EQ(overlay.text(), QStringLiteral("Loading..."));
}

}  // namespace
}  // namespace platform::overlays
