/*
 * Follows one press and release on a copy icon, checking its scale, its painted image and the
 * clipboard at each stage. The copy belongs to the release, not the press.
 */
#include "app/ui/components/copy_icon.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QTest>

#include "tests/support/screen_fixture.h"

namespace components {
namespace {

// Looks only at columns from 23 on, which in the 41 by 18 icon leaves an 18 pixel square. White
// and fully transparent pixels count as background.
bool drawsRightOfItsRoom(const QImage& picture) {
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 23; x < picture.width(); ++x) {
            if (picture.pixelColor(x, y).alpha() > 0 && picture.pixelColor(x, y) != Qt::white) return true;
        }
    }
    return false;
}

TEST(CopyIcon, APressShrinksItToHalfAndAClickPutsItsTextOnTheClipboard) {
    test_support::ScreenFixture screen;
    // The clipboard outlives the test's widgets, so text left there would spoil the isEmpty()
    // check made during the press.
    QGuiApplication::clipboard()->clear();
    const QString number = QStringLiteral("+7 900 123-45-67");
    auto* icon = new CopyIcon(number);
    auto* place = new QWidget;
    (new QHBoxLayout(place))->addWidget(icon, 0, Qt::AlignLeft | Qt::AlignTop);
    screen.mount(place, QSize(120, 60));
    EXPECT_EQ(icon->size(), QSize(41, 18));
    EXPECT_TRUE(drawsRightOfItsRoom(icon->grab().toImage()));

    const QPoint onTheImage(31, 9);
    QTest::mousePress(icon, Qt::LeftButton, {}, onTheImage);
    EXPECT_DOUBLE_EQ(icon->scale(), 0.5);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
    QTest::mouseRelease(icon, Qt::LeftButton, {}, onTheImage);
    EXPECT_DOUBLE_EQ(icon->scale(), 1.0);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), number);

    // A press that leaves the icon before its release copies nothing.
    QGuiApplication::clipboard()->clear();
    QTest::mousePress(icon, Qt::LeftButton, {}, onTheImage);
    // The point (80, 40) is outside the 41 by 18 icon, yet the event still goes to it.
    QTest::mouseRelease(icon, Qt::LeftButton, {}, QPoint(80, 40));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
    EXPECT_DOUBLE_EQ(icon->scale(), 1.0);
}

}  // namespace
}  // namespace components
