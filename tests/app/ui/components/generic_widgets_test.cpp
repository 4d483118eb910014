/*
 * Checks three small widgets through their own state: the text a label shows at a given width, the
 * background of a container under the pointer, and whether spinners animate. Pointer moves are
 * sent as events and visibility is changed by hand, so no real pointer is needed.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEnterEvent>
#include <QVBoxLayout>

#include "app/ui/components/elided_label.h"
#include "app/ui/components/hover_container.h"
#include "app/ui/components/spinlib.h"
#include "tests/support/screen_fixture.h"

namespace components {
namespace {

TEST(ElidedLabel, TheTextIsCutWithAnEllipsisWhileNarrowAndWholeOnceWideEnough) {
    ElidedLabel label(QStringLiteral("Department of long-distance calls, second floor"));
    label.resize(label.sizeHint());
    EXPECT_EQ(label.shownText(), label.text());
    label.resize(label.sizeHint().width() / 2, label.sizeHint().height());
    const QString cut = label.shownText();
    ASSERT_TRUE(cut.endsWith(QChar(0x2026))) << cut.toStdString();
    // Dropping the one ellipsis character must leave an unchanged beginning of the full text,
    // which text() still returns while the label is cut.
    EXPECT_TRUE(label.text().startsWith(cut.chopped(1)));
    label.resize(label.sizeHint());
    EXPECT_EQ(label.shownText(), label.text());
}

TEST(HoverContainer, TheBackgroundTakesTheColourWhileThePointerIsOverIt) {
    test_support::ScreenFixture screen;
    const QColor hover = QColor::fromRgb(0xF8F8F8);
    auto* container = new HoverContainer(hover, 4);
    screen.mount(container, QSize(100, 40));
    // Where the offscreen pointer is, the window may have been entered.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(container, &leave);
    // Recording starts after the first leave event, so the list holds just the enter and leave
    // sent below.
    QList<bool> changes;
    QObject::connect(container, &HoverContainer::hoverChanged, [&](bool hovered) { changes << hovered; });

    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QCoreApplication::sendEvent(container, &enter);
    EXPECT_EQ(container->background(), hover);
    EXPECT_EQ(container->grab().toImage().pixelColor(50, 20), hover);
    QCoreApplication::sendEvent(container, &leave);
    EXPECT_EQ(container->background().alpha(), 0);
    EXPECT_EQ(changes, (QList<bool>{true, false}));
}

TEST(LoopingIndicator, ASpinnerAnimatesOnlyWhileItIsVisible) {
    test_support::ScreenFixture screen;
    auto* content = new QWidget;
    auto* bounce = new ThreeBounce;
    auto* ring = new CircularProgress(24);
    auto* column = new QVBoxLayout(content);
    column->addWidget(bounce);
    column->addWidget(ring);
    EXPECT_FALSE(bounce->isAnimating());
    screen.mount(content, QSize(100, 80));
    // The casts give both list entries one pointer type, which the loop's initializer list needs.
    for (LoopingIndicator* spinner : {static_cast<LoopingIndicator*>(bounce), static_cast<LoopingIndicator*>(ring)}) {
        EXPECT_TRUE(spinner->isAnimating());
        spinner->hide();
        EXPECT_FALSE(spinner->isAnimating());
        spinner->show();
        EXPECT_TRUE(spinner->isAnimating());
    }
    // Nothing hides the spinners themselves here: hiding their window makes them invisible too,
    // and that alone must stop both.
    screen.window()->hide();
    EXPECT_FALSE(bounce->isAnimating());
    EXPECT_FALSE(ring->isAnimating());
}

}  // namespace
}  // namespace components
