/*
 * Checks how alerts stack over a page: which one holds the keyboard, what closes it, and what lies
 * above what. Tests open cards through the host installed on the page's window and follow them by
 * the returned handles, while keys and clicks go in through the page. Closings are counted by
 * callbacks, so a double close would show.
 */
#include "platform/overlays/alert_host.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include "covered_window.h"
#include "platform/overlays/loading_overlay.h"

namespace platform::overlays {
namespace {

// A card with two buttons, so that Tab has somewhere to go inside it.
QWidget* card() {
    auto* card = new QWidget;
    auto* layout = new QVBoxLayout(card);
    layout->addWidget(new QPushButton(QStringLiteral("first")));
    layout->addWidget(new QPushButton(QStringLiteral("second")));
    return card;
}

// The page is declared before the host because the host is installed on its window.
struct AlertHostTest : ::testing::Test {
    CoveredWindow page;
    AlertHost& host = AlertHost::install(page.window);

    // An entrance of 0 ms leaves no animation to wait for before focus and position are checked.
    AlertHandle open() { return host.open(card(), {.entranceMs = 0}); }
    // Counts the closings of the alert.
    int* countClosings(const AlertHandle& alert) {
        // The callback keeps the raw pointer, so the fixture owns the counter and keeps it beyond
        // this call.
        auto* count = new int(0);
        counters.emplace_back(count);
        alert.onClosed(&page.window, [count] { ++*count; });
        return count;
    }
    // Needs an open alert, as card() is null after closing. Focus on the card itself does not
    // count, only on something inside it.
    bool focusIn(const AlertHandle& alert) const { return alert.card()->isAncestorOf(QApplication::focusWidget()); }

    std::vector<std::unique_ptr<int>> counters;
};

TEST_F(AlertHostTest, TheTopAlertHoldsTheKeysAndEscapeOrTheBackdropClosesOnlyIt) {
    const AlertHandle lower = open();
    const AlertHandle upper = open();
    int* lowerClosings = countClosings(lower);
    EXPECT_EQ(AlertHost::of(page.button), &host);
    ASSERT_TRUE(focusIn(upper));

    page.type(Qt::Key_Return);
    page.type(Qt::Key_Tab);
    // With two buttons, a second Tab would leave the card if the focus did not wrap around.
    page.type(Qt::Key_Tab);
    EXPECT_TRUE(focusIn(upper)) << "Tab stays inside the alert";
    EXPECT_EQ(page.shortcuts, 0) << "Enter never reaches the page's call keys";

    page.type(Qt::Key_Escape);
    EXPECT_FALSE(upper.isOpen());
    EXPECT_TRUE(lower.isOpen());
    EXPECT_TRUE(focusIn(lower));
    EXPECT_EQ(page.shortcuts, 0) << "Escape never hangs up under an alert";

    // A press on the card is no press on the backdrop.
    page.click(lower.card()->geometry().center());
    EXPECT_TRUE(lower.isOpen());
    // The corner lies outside the card, so this press lands on the backdrop.
    page.click(QPoint(5, 5));
    EXPECT_FALSE(lower.isOpen());
    EXPECT_EQ(*lowerClosings, 1);
    EXPECT_TRUE(page.field->hasFocus()) << "the page gets the focus back";
    EXPECT_TRUE(host.isHidden());
    page.clickButton();
    EXPECT_EQ(page.clicks, 1);
}

TEST_F(AlertHostTest, AHandleClosesItsOwnAlertOnceAndNothingElse) {
    const AlertHandle older = open();
    const AlertHandle newer = open();
    int* olderClosings = countClosings(older);
    int* newerClosings = countClosings(newer);

    older.dismiss();
    // A repeated dismiss must neither run the callback again nor close the newer alert.
    older.dismiss();
    EXPECT_FALSE(older.isOpen());
    EXPECT_EQ(older.card(), nullptr);
    EXPECT_TRUE(newer.isOpen());
    EXPECT_TRUE(focusIn(newer));
    EXPECT_EQ(host.openAlerts().size(), 1u);

    newer.dismiss();
    older.dismiss();
    EXPECT_EQ(*olderClosings, 1);
    EXPECT_EQ(*newerClosings, 1);
    EXPECT_TRUE(host.openAlerts().empty());
    AlertHandle().dismiss();  // no alert at all
}

TEST_F(AlertHostTest, TheLoadingOverlayLiesAboveAlertsAndAlertsAbovePagesAddedLater) {
    LoadingOverlay& overlay = LoadingOverlay::install(page.window);
    const AlertHandle alert = open();
    // Qt places a new child above its siblings, so the host has to bring itself back to the top.
    auto* later = new QWidget(&page.window);
    later->setGeometry(page.window.rect());
    later->show();
    EXPECT_EQ(page.window.childAt(5, 5), alert.card()->parentWidget());
    overlay.show();
    EXPECT_TRUE(overlay.isAncestorOf(page.window.childAt(5, 5)));
}

}  // namespace
}  // namespace platform::overlays
