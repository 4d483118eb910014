/*
 * Pins the colours and icons that stand for a user's state, given either as a word or as a
 * UserState value. Each test sets the design first, so none relies on another having run.
 */
#include "app/ui/components/status.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "app/ui/styles/design.h"

namespace components {
namespace {

// Text makes colours comparable across colour models: QColor's own comparison tells an HSL colour
// from the same one in RGB. It also rounds channels to 8 bits and prints readably on failure.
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
    // The grey's lightness is about 0.55, so the expected one is about 0.80, with hue and
    // saturation kept.
    const QColor lighter = QColor::fromHslF(grey.hslHueF(), grey.hslSaturationF(), grey.lightnessF() + 0.25f);
    EXPECT_EQ(argb(getStatusColor("offline", false)), argb(lighter.toRgb()));
    // The light grey of outbound work is lighter than 0.75 already.
    EXPECT_EQ(argb(getStatusColor("op_outbound", false)), QStringLiteral("#ffffffff"));
    // Without the second argument the result is not the plain grey but something darker.
    EXPECT_LT(getStatusColor("offline").lightnessF(), grey.lightnessF());
}

TEST(StatusColours, APresenceBadgeTakesItsStatesColourAndIcon) {
    styles::DesignStorage::setDesign();
    using nimbo::UserState;
    const QString dir = QStringLiteral("assets/ovt/x16x16/");
    const struct {
        UserState state;
        QRgb color;
        const char* icon;  // nullptr: none
    } cases[] = {
        {UserState::swaggerGeneratedUnknown, 0x40273A64, nullptr},
        {UserState::online, 0xFF57D9B7, nullptr},
        {UserState::opAlerting, 0xFF57D9B7, "status_op_alerting.svg"},
        {UserState::opTalking, 0xFF273A64, "status_talking.svg"},
        {UserState::opAftercall, 0xFF57D9B7, "status_op_aftercall.svg"},
        {UserState::opConnected, 0xFF57D9B7, "status_op_connected.svg"},
        {UserState::opBreak, 0xFFEB3728, "status_op_break.svg"},
        {UserState::opAway, 0xFFFFCC00, "status_op_break.svg"},
        {UserState::opOutbound, 0x40273A64, nullptr},
        {UserState::busy, 0xFFFFCC00, "status_op_break.svg"},
        {UserState::away, 0xFFEB3728, "status_away.svg"},
        {UserState::offline, 0x40273A64, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(nimbo::toString(c.state));
        const UserStateDecor decor = userStateDecor(c.state);
        // The value from rgba() includes alpha, which matters for 0x40273A64: its colour is only
        // about a quarter opaque.
        EXPECT_EQ(decor.color.rgba(), c.color);
        // A state without an icon must give no value at all; an empty path would fail.
        EXPECT_EQ(decor.icon, c.icon ? std::optional<QString>(dir + QLatin1String(c.icon)) : std::nullopt);
    }
}

}  // namespace
}  // namespace components
