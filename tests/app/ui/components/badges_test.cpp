#include "app/ui/components/badges.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QTabBar>

#include "tests/support/screen_fixture.h"

namespace components {
namespace {

const QColor badgeRed = QColor::fromRgb(0xEB3728);

// The bounding box of the badge's colour in the picture; empty without it.
QRect badgeArea(const QImage& picture) {
    QRect area;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixelColor(x, y) == badgeRed) area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

// Pixels of white ink on the badge's middle rows, which lie inside its
// rounded shape from end to end: only its text is light there.
int inkAcrossTheMiddle(const QImage& picture, const QRect& area) {
    int ink = 0;
    for (int y = area.center().y() - 1; y <= area.center().y() + 1; ++y) {
        for (int x = area.left() + 2; x <= area.right() - 2; ++x) {
            ink += picture.pixelColor(x, y).green() > 150;
        }
    }
    return ink;
}

// A red badge over a blank child of `childSize`, at the top left of a shown window.
NotificationBadge* mountBadge(test_support::ScreenFixture& screen, QSize childSize, bool visible,
                              const QString& text, BadgePosition position) {
    auto* child = new QWidget;
    child->setFixedSize(childSize);
    auto* badge = new NotificationBadge(visible, text, child, position, badgeRed);
    auto* place = new QWidget;
    (new QHBoxLayout(place))->addWidget(badge, 0, Qt::AlignLeft | Qt::AlignTop);
    screen.mount(place, QSize(160, 80));
    return badge;
}

TEST(NotificationBadge, HiddenOnlyTheChildShowsAndShownItsTextIsDrawnInTheBadge) {
    test_support::ScreenFixture screen;
    auto* badge = mountBadge(screen, {48, 24}, false, QStringLiteral("12"), {.top = -6, .end = -6});
    QWidget* child = badge->child();

    const auto visibleParts = [&] {
        QList<QWidget*> parts;
        for (QWidget* part : badge->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (part->isVisible()) parts << part;
        }
        return parts;
    };
    EXPECT_EQ(visibleParts(), QList<QWidget*>{child});
    EXPECT_TRUE(badgeArea(badge->grab().toImage()).isEmpty());

    badge->setBadgeVisible(true);
    const QImage shown = badge->grab().toImage();
    const QRect area = badgeArea(shown);
    ASSERT_FALSE(area.isEmpty());
    EXPECT_GE(inkAcrossTheMiddle(shown, area), 3);
    // It stands out over the child's top right corner, inside the wrapper
    // (whose edge pixels are the badge's smoothed edge).
    EXPECT_LE(area.top(), 1);
    EXPECT_GE(area.right(), badge->width() - 2);

    badge->setBadgeVisible(false);
    EXPECT_EQ(visibleParts(), QList<QWidget*>{child});
    EXPECT_TRUE(badgeArea(badge->grab().toImage()).isEmpty());
}

// A count far wider than a small icon stays whole: the wrapper grows to the left.
TEST(NotificationBadge, ALongCountWiderThanItsChildIsNotCutOff) {
    test_support::ScreenFixture screen;
    auto* badge = mountBadge(screen, {16, 16}, true, QStringLiteral("1"), {.top = -6, .end = -10});

    badge->setText(QStringLiteral("33335"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QRect area = badgeArea(badge->grab().toImage());
    ASSERT_FALSE(area.isEmpty());
    // Cut off, its left end would be flat red from the wrapper's first column.
    EXPECT_GE(area.left(), 1);
    EXPECT_GE(inkAcrossTheMiddle(badge->grab().toImage(), area), 12);
}

// A tab bar keeps a header at the size it had when set: refitted after its
// count grew, the badge stays whole inside it.
TEST(NotificationBadge, ARefittedTabHeaderHoldsItsGrownCount) {
    test_support::ScreenFixture screen;
    auto* icon = new QWidget;
    icon->setFixedSize(16, 16);
    auto* badge = new NotificationBadge(true, QStringLiteral("2"), icon, {.top = -6, .end = -10}, badgeRed);
    auto* bar = new QTabBar;
    bar->addTab(QString());
    bar->addTab(QStringLiteral("Next"));
    bar->setTabButton(0, QTabBar::LeftSide, badge);
    screen.mount(bar, QSize(300, 60));

    badge->setText(QStringLiteral("33335"));
    refitTabHeader(*bar, 0, QTabBar::LeftSide, *badge);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_TRUE(badge->isVisible());
    EXPECT_GE(badge->width(), badge->sizeHint().width());
    const QRect area = badgeArea(badge->grab().toImage());
    ASSERT_FALSE(area.isEmpty());
    EXPECT_GE(area.left(), 1) << "cut off on the left";
    EXPECT_LE(bar->tabRect(0).right(), bar->tabRect(1).left()) << "the next tab moved along";
}

}  // namespace
}  // namespace components
