/*
 * Checks that colours and text styles cannot be read before setDesign(), and that the text styles
 * then resolve to the bundled font. The first test uses the fresh-process helper because the
 * second sets the design in this process. The second compares both the font requested and the font
 * Qt actually matched.
 */
#include <gtest/gtest.h>

#include <QFontInfo>
#include <functional>

#include "app/ui/styles/brand_font.h"
#include "app/ui/styles/design.h"
#include "tests/support/fresh_process.h"

namespace styles {
namespace {

TEST(DesignStorage, ColoursAndTextStylesAreAProgrammingErrorBeforeSetDesign) {
    test_support::expectLogicErrorInFreshProcess([] { DesignStorage::colors(); });
    test_support::expectLogicErrorInFreshProcess([] { DesignStorage::textStyles(); });
}

TEST(DesignStorage, EachTextStyleResolvesToInterAtItsSizeAndWeight) {
    // Without the registered font Qt could substitute another family, so the comparisons below
    // would mean little.
    ASSERT_TRUE(registerBrandFont());
    DesignStorage::setDesign();
    const BaseTextStyles& styles = DesignStorage::textStyles();
    struct Case {
        const char* name;
        QFont font;
        int pixelSize;
        QFont::Weight weight;
    };
    const Case cases[] = {
        {"medium22", styles.medium22(), 22, QFont::Medium},   {"medium14", styles.medium14(), 14, QFont::Medium},
        {"regular14", styles.regular14(), 14, QFont::Normal}, {"medium12", styles.medium12(), 12, QFont::Medium},
        {"regular12", styles.regular12(), 12, QFont::Normal}, {"regular10", styles.regular10(), 10, QFont::Normal},
    };
    for (const auto& [name, font, pixelSize, weight] : cases) {
        SCOPED_TRACE(name);
        // QFont holds only the request; QFontInfo reports the match, which exposes a fallback font
        // or a weight the family lacks.
        const QFontInfo resolved(font);
        EXPECT_EQ(font.family(), brandFontFamily);
        EXPECT_EQ(resolved.family(), "Inter");
        EXPECT_EQ(resolved.pixelSize(), pixelSize);
        EXPECT_EQ(resolved.weight(), weight);
    }
    QFont black(brandFontFamily);
    black.setWeight(QFont::Black);
    EXPECT_EQ(QFontInfo(black).weight(), QFont::Black);
}

}  // namespace
}  // namespace styles
