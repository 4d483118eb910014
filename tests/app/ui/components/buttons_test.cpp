/*
 * Mounts two kinds of button in a shown window, sends them mouse events and counts how often their
 * action runs. The round one is also grabbed as an image, so its colours are checked as painted.
 */
#include "app/ui/components/buttons.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QTest>

#include "app/core/utils/presence_look.h"
#include "app/ui/icons/icon_storage.h"
#include "tests/support/screen_fixture.h"

namespace components {
namespace {

TEST(ReloadButton, AClickRunsTheAction) {
    test_support::ScreenFixture screen;
    int reloads = 0;
    auto* button = new ReloadButton(QStringLiteral("Reload"), [&] { ++reloads; });
    screen.mount(button, QSize(200, 40));
    EXPECT_EQ(button->text(), QStringLiteral("Reload"));
    EXPECT_FALSE(button->icon().isNull());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(reloads, 1);
}

TEST(CircleIconButton, DisabledItIgnoresClicksAndPaintsItsColourLightened) {
    test_support::ScreenFixture screen;
    const QColor green = QColor::fromRgb(0x57D9B7);
    auto* button = new CircleIconButton(icons::IconStorage::x16().reload(), green, 40);
    auto* place = new QWidget;
    (new QHBoxLayout(place))->addWidget(button, 0, Qt::AlignLeft | Qt::AlignTop);
    screen.mount(place, QSize(100, 60));
    int clicks = 0;
    QObject::connect(button, &QAbstractButton::clicked, [&] { ++clicks; });
    // Inside the circle, above the image.
    const auto fillAt = [&] { return QColor(button->grab().toImage().pixel(20, 5)); };

    EXPECT_EQ(fillAt(), green);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_NE(fillAt(), green);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(clicks, 1);
    // The corner lies outside the circle.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(2, 2));
    // The point (2, 2) is about 25 pixels from the centre at (20, 20), beyond the radius of 20, so
    // the count stays at 1.
    EXPECT_EQ(clicks, 1);

    button->setEnabled(false);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(clicks, 1);
    // Going through rgb() turns the expected colour into a plain opaque RGB one, the form fillAt()
    // returns; QColor's comparison also takes the colour model and alpha into account.
    EXPECT_EQ(fillAt(), QColor(utils::getColorForText(green, false).rgb()));
}

}  // namespace
}  // namespace components
