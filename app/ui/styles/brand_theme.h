#pragma once

#include <QColor>
#include <QString>

class QApplication;
class QPushButton;

namespace styles {

// The frame of every check box (the theme's, the sign-in form's, the contact
// tiles'): 2 px of the brand orange whatever the box's state, so that no
// hover, focus, checked or disabled look changes it.
struct AlwaysActiveBorderSide {
    static constexpr int width = 2;
    static QColor color();
    // As the value of a style sheet's border property.
    static QString styleSheet();
};

// The brand look of the main window's process: the Fusion style, the brand
// palette (white windows, near-black text, grey when disabled), the brand
// font at 14 px and one style sheet for raised and outlined buttons, tabs,
// progress bars, line edits, check boxes and scroll bars. Chat windows keep
// Qt's default look but take the brand font (applyBrandFont), so that their
// text reads as the main window's. Needs DesignStorage::setDesign and
// registerBrandFont first; pages paint their own backgrounds where they have one.
void applyBrandTheme(QApplication& application);
void applyBrandFont();

// A push button is raised (orange, white text) unless outlined: transparent
// inside a 2 px orange border, with white text, for dark backgrounds.
void setOutlined(QPushButton& button, bool outlined);

}  // namespace styles
