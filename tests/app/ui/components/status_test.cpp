#include "app/ui/components/status.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "app/ui/styles/design.h"

namespace components {
namespace {

QString argb(const QColor& colour) { return colour.name(QColor::HexArgb); }

TEST(StatusColours, APresenceWordInAnyCaseTakesItsColourAndNoneOrAnUnknownWordIsGrey) {
    styles::DesignStorage::setDesign();
    const struct {
        std::optional<std::string_view> word;
        QRgb colour;
    } cases[] = {
        {"OP_BREAK", 0xFFEB3728}, {"op_AfterCall", 0xFFFF4F12}, {"online", 0xFF273A64},
        {"", 0xFF868B95},         {std::nullopt, 0xFF868B95},   {"lunch", 0xFF868B95},
    };
    for (const auto& [word, colour] : cases) {
        SCOPED_TRACE(word ? std::string(*word) : "none");
        EXPECT_EQ(argb(pjStatusToColor(word)), argb(QColor::fromRgba(colour)));
    }
}

TEST(StatusColours, TheLightenedFormRaisesLightnessByAQuarterUpToWhite) {
    styles::DesignStorage::setDesign();
    const QColor grey = QColor::fromRgba(0xFF868B95).toHsl();
    const QColor lighter = QColor::fromHslF(grey.hslHueF(), grey.hslSaturationF(), grey.lightnessF() + 0.25f);
    EXPECT_EQ(argb(getStatusColor("offline", false)), argb(lighter.toRgb()));
    // The light grey of outbound work is lighter than 0.75 already.
    EXPECT_EQ(argb(getStatusColor("op_outbound", false)), QStringLiteral("#ffffffff"));
    EXPECT_LT(getStatusColor("offline").lightnessF(), grey.lightnessF());
}

}  // namespace
}  // namespace components
