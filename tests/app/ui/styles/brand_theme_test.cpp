/*
 * Renders themed widgets off screen and compares sampled pixels with the brand colours. The
 * fixture registers the font, sets the design and then applies the theme to the application once
 * for the whole suite; the tests build their own widgets on top of that shared style. Check boxes
 * and buttons are sampled at chosen points, whereas a line edit's text colour is found by
 * searching the whole image.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QHoverEvent>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionButton>
#include <functional>

#include "app/ui/styles/brand_font.h"
#include "app/ui/styles/brand_theme.h"
#include "app/ui/styles/design.h"

namespace styles {
namespace {

class BrandTheme : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(registerBrandFont());
        DesignStorage::setDesign();
        applyBrandTheme(*qApp);
    }
    // The style sheet belongs to the application object, so it is cleared to keep it from styling
    // widgets in later suites.
    static void TearDownTestSuite() { qApp->setStyleSheet({}); }

    // grab() renders a widget that was never shown. The point is in image pixels, which match
    // widget coordinates at a device pixel ratio of 1.
    static QColor pixel(QWidget& widget, QPoint at) { return widget.grab().toImage().pixelColor(at); }
};

const QColor orange(0xFF, 0x4F, 0x12);
const QColor grey(0x86, 0x8B, 0x95);

// Delivers a synthetic hover at the widget's centre, coming from a point outside it. sendEvent()
// returns only after the event is handled, so the caller can grab the widget at once.
void hover(QWidget& widget) {
    const QPointF inside(widget.width() / 2.0, widget.height() / 2.0);
    QHoverEvent enter(QEvent::HoverEnter, inside, widget.mapToGlobal(inside), QPointF(-1, -1));
    QApplication::sendEvent(&widget, &enter);
}

TEST_F(BrandTheme, ACheckBoxFrameIsBrandOrangeInEveryState) {
    struct Case {
        const char* name;
        std::function<void(QCheckBox&)> put;
    };
    const Case cases[] = {
        {"unchecked", [](QCheckBox&) {}},
        {"checked", [](QCheckBox& box) { box.setChecked(true); }},
        {"hovered", [](QCheckBox& box) { hover(box); }},
        {"disabled", [](QCheckBox& box) { box.setEnabled(false); }},
        {"disabled and checked",
         [](QCheckBox& box) {
             box.setChecked(true);
             box.setEnabled(false);
         }},
    };
    for (const auto& [name, put] : cases) {
        SCOPED_TRACE(name);
        QCheckBox box(QStringLiteral("Remember me"));
        box.resize(box.sizeHint());
        put(box);
        QStyleOptionButton option;
        option.initFrom(&box);
        // Asking the style for the indicator's rectangle avoids hard-coding its position.
        // QRect::right() is the last column inside, so for an 18 px indicator starting at 0 the
        // samples are columns 0 and 17, both on the frame.
        const QRect indicator = box.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box);
        EXPECT_EQ(indicator.size(), QSize(18, 18));
        EXPECT_EQ(pixel(box, {indicator.left(), indicator.center().y()}), orange);
        EXPECT_EQ(pixel(box, {indicator.right(), indicator.center().y()}), orange);
    }
}

TEST_F(BrandTheme, RaisedButtonsAreOrangeAndGreyWhenDisabledOutlinedOnesKeepTheirOrangeBorder) {
    struct Case {
        const char* name;
        bool outlined;
        bool enabled;
        // Outlined buttons are sampled in column 0, on the border itself; raised ones three pixels
        // in, on the fill.
        QPoint at;
        QColor colour;
    };
    const Case cases[] = {
        {"raised", false, true, {3, 14}, orange},
        {"raised, disabled", false, false, {3, 14}, grey},
        {"outlined", true, true, {0, 14}, orange},
        {"outlined, disabled", true, false, {0, 14}, orange},
    };
    for (const auto& [name, outlined, enabled, at, colour] : cases) {
        SCOPED_TRACE(name);
        QPushButton button(QStringLiteral("Ok"));
        setOutlined(button, outlined);
        button.setEnabled(enabled);
        button.resize(button.sizeHint());
        EXPECT_GE(button.height(), 36);
        EXPECT_EQ(pixel(button, at), colour);
    }
}

// The darkest colour of the widget drawn on white: a line edit's text.
QColor darkest(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    widget.render(&image);
    QColor found = Qt::white;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            // Antialiased glyph edges blend towards the background, so the darkest pixel is one
            // the text covers fully. This needs the rest of the widget to be lighter than the
            // text, even the disabled grey with a lightness of about 141.
            if (colour.lightness() < found.lightness()) found = colour;
        }
    }
    return found;
}

TEST_F(BrandTheme, ALineEditsTextIsGreyWhileItIsDisabled) {
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        QLineEdit edit(QStringLiteral("Irina Volkova"));
        edit.setEnabled(enabled);
        edit.resize(160, 32);
        EXPECT_EQ(darkest(edit), enabled ? QColor(0x10, 0x18, 0x28) : grey);
    }
}

}  // namespace
}  // namespace styles
