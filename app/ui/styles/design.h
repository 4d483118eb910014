#pragma once

// The brand colours and text styles of the screens, behind two process-wide
// holders. The sets are abstract over the brand; the app has one, Orvanta
// (OvtColors, OvtTextStyles).

#include <QColor>
#include <QFont>
#include <QString>

namespace styles {

// The family every text style names. It is no installed font: the brand
// font's start-up (brand_font.h) makes it a substitute for Inter.
inline const QString brandFontFamily = QStringLiteral("Orvanta Basis");

// Colours by their look; what each marks is said where it is used.
class BaseColors {
public:
    virtual ~BaseColors() = default;
    virtual QColor orange() const = 0;      // brand primary
    virtual QColor purple() const = 0;      // brand secondary, selection
    virtual QColor grey() const = 0;        // disabled and secondary text
    virtual QColor lightGrey() const = 0;   // lines
    virtual QColor nearBlack() const = 0;   // main text
    virtual QColor darkBlue() const = 0;    // conversation, alert buttons
    virtual QColor red() const = 0;         // counters, warnings, hang-up
    virtual QColor green() const = 0;       // positive and active states
    virtual QColor darkSlate() const = 0;   // dark backgrounds
    virtual QColor nearWhite() const = 0;   // light backgrounds
    virtual QColor lightGreen() const = 0;  // the queue badge while all queues are empty
    virtual QColor leafGreen() const = 0;   // a campaign call's success
    virtual QColor signalRed() const = 0;   // a ringing call's row
    virtual QColor yellow() const = 0;      // away and busy badges
    virtual QColor blue() const = 0;        // unread marks and selection in a chat
    virtual QColor paleBlue() const = 0;    // links on dark chat bubbles
    virtual QColor nightBlue() const = 0;   // the chat window's bar
    virtual QColor midGrey() const = 0;     // the player's times
    virtual QColor silver() const = 0;      // a switched-off star
    virtual QColor white() const = 0;       // text and marks on colour, light surfaces
    virtual QColor black() const = 0;       // text on light surfaces; backdrops, with opacity
};

// Text styles as fonts of the brand family, sized in logical pixels. The
// line height is the font's own. Screens change colour, weight or size of
// a copy as they need.
class BaseTextStyles {
public:
    virtual ~BaseTextStyles() = default;
    virtual QFont medium22() const = 0;
    virtual QFont medium14() const = 0;
    virtual QFont regular14() const = 0;
    virtual QFont medium12() const = 0;
    virtual QFont regular12() const = 0;
    virtual QFont regular10() const = 0;
};

class OvtColors final : public BaseColors {
public:
    QColor orange() const override { return QColor(0xFF, 0x4F, 0x12); }
    QColor purple() const override { return QColor(0x77, 0x00, 0xFF); }
    QColor grey() const override { return QColor(0x86, 0x8B, 0x95); }
    QColor lightGrey() const override { return QColor(0xE7, 0xE7, 0xE9); }
    QColor nearBlack() const override { return QColor(0x10, 0x18, 0x28); }
    QColor darkBlue() const override { return QColor(0x27, 0x3A, 0x64); }
    QColor red() const override { return QColor(0xEB, 0x37, 0x28); }
    QColor green() const override { return QColor(0x57, 0xD9, 0xB7); }
    QColor darkSlate() const override { return QColor(0x31, 0x3A, 0x49); }
    QColor nearWhite() const override { return QColor(0xF8, 0xF8, 0xF8); }
    QColor lightGreen() const override { return QColor(0x5B, 0xCF, 0x6A); }
    QColor leafGreen() const override { return QColor(0x4C, 0xAF, 0x50); }
    QColor signalRed() const override { return QColor(0xF4, 0x43, 0x36); }
    QColor yellow() const override { return QColor(0xFF, 0xCC, 0x00); }
    QColor blue() const override { return QColor(0x4D, 0x7C, 0xFE); }
    QColor paleBlue() const override { return QColor(0xA8, 0xC8, 0xFF); }
    QColor nightBlue() const override { return QColor(0x1B, 0x24, 0x3B); }
    QColor midGrey() const override { return QColor(0x99, 0x99, 0x99); }
    QColor silver() const override { return QColor(0xBD, 0xBD, 0xBD); }
    QColor white() const override { return QColor(0xFF, 0xFF, 0xFF); }
    QColor black() const override { return QColor(0x00, 0x00, 0x00); }
};

class OvtTextStyles final : public BaseTextStyles {
public:
    QFont medium22() const override { return font(22, QFont::Medium); }
    QFont medium14() const override { return font(14, QFont::Medium); }
    QFont regular14() const override { return font(14, QFont::Normal); }
    QFont medium12() const override { return font(12, QFont::Medium); }
    QFont regular12() const override { return font(12, QFont::Normal); }
    QFont regular10() const override { return font(10, QFont::Normal); }

private:
    static QFont font(int pixelSize, QFont::Weight weight);
};

// The process-wide colours and text styles. The root fills them before any
// screen is built; reading either before that throws std::logic_error. A
// reference is good until the next setDesign.
class DesignStorage {
public:
    static void setDesign();
    static const BaseColors& colors();
    static const BaseTextStyles& textStyles();
};

}  // namespace styles
