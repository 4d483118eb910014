/*
 * Checks sizing, tinting and the missing-file case of SvgGenImage by rendering pixmaps and
 * sampling single pixels. The tests share one 2:1 image, so the expected sizes and the rows it
 * covers follow from simple arithmetic. Sample points keep clear of the edges between drawn and
 * empty rows, where antialiasing could blend colours.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "app/ui/icons/svg_gen_image.h"

namespace icons {
namespace {

// A 2:1 image filled edge to edge.
const SvgGenImage wide(QStringLiteral("test-assets/wide.svg"));

bool opaqueAt(const QImage& image, int x, int y) { return image.pixelColor(x, y).alpha() == 255; }

TEST(SvgGenImage, AGivenSideKeepsTheImagesProportionsAndABoxContainsItCentred) {
    struct Case {
        const char* name;
        SvgOptions options;
        QSize size;
    };
    const Case cases[] = {
        {"height alone", {.height = 22}, {44, 22}},
        {"width alone", {.width = 44}, {44, 22}},
        {"neither", {}, {32, 16}},
        {"a square box", {.width = 30, .height = 30}, {30, 30}},
    };
    // size() and the rendered pixmap must agree; with height 22 alone, the 2:1 ratio gives 44 by
    // 22.
    for (const auto& [name, options, size] : cases) {
        SCOPED_TRACE(name);
        const QPixmap drawn = wide.pixmap(options);
        EXPECT_EQ(wide.size(options), size);
        EXPECT_EQ(drawn.size(), size);
    }
    // In a 30 by 30 box the image shrinks to 30 by 15, leaving 7.5 empty rows above and below.
    // Rows 3 and 26 fall in those bands, while row 15 is filled from column 0 to column 29.
    const QImage inSquare = wide.pixmap({.width = 30, .height = 30}).toImage();
    EXPECT_FALSE(opaqueAt(inSquare, 15, 3));
    EXPECT_TRUE(opaqueAt(inSquare, 0, 15));
    EXPECT_TRUE(opaqueAt(inSquare, 29, 15));
    EXPECT_FALSE(opaqueAt(inSquare, 15, 26));
    const QImage byHeight = wide.pixmap({.height = 22}).toImage();
    EXPECT_TRUE(opaqueAt(byHeight, 0, 0));
    EXPECT_TRUE(opaqueAt(byHeight, 43, 21));
}

TEST(SvgGenImage, ATintPaintsTheDrawnPixelsInTheColourAndNoOthersAtEachPixelRatio) {
    const QColor purple(0x77, 0x00, 0xFF);
    for (const int ratio : {1, 2}) {
        SCOPED_TRACE(ratio);
        // The 2:1 image in a 16 px square covers its rows 4 to 11.
        const QPixmap drawn = wide.pixmap({.color = purple, .width = 16, .height = 16}, ratio);
        EXPECT_EQ(drawn.devicePixelRatio(), ratio);
        const QImage image = drawn.toImage();
        // The points below are in logical pixels and are multiplied by the ratio: at ratio 2, (15,
        // 11) reads (30, 22) of a 32 by 32 image. A wrong size stops the test before it samples
        // outside the image.
        ASSERT_EQ(image.size(), QSize(16, 16) * ratio);
        for (const QPoint at : {QPoint(0, 4), QPoint(8, 8), QPoint(15, 11)}) {
            EXPECT_EQ(image.pixelColor(at * ratio), purple) << at.x() << "," << at.y();
        }
        for (const QPoint at : {QPoint(8, 1), QPoint(8, 14)}) {
            EXPECT_EQ(image.pixelColor(at * ratio).alpha(), 0) << at.x() << "," << at.y();
        }
    }
    // Without a colour option the pixels keep the untinted colour.
    EXPECT_EQ(wide.pixmap({.height = 16}).toImage().pixelColor(5, 5), QColor(0x86, 0x8B, 0x95));
}

TEST(SvgGenImage, AnImageThatIsNotInTheResourcesDrawsNothing) {
    const SvgGenImage missing(QStringLiteral("assets/ovt/x16x16/no_such_image.svg"));
    EXPECT_TRUE(missing.size({.height = 16}).isEmpty());
    EXPECT_TRUE(missing.pixmap({.height = 16}).isNull());
}

}  // namespace
}  // namespace icons
