/*
 * Turns the stored brand colours into a palette, a default font and a style sheet for the whole
 * application. applyBrandTheme() installs all three, while applyBrandFont() sets the font alone.
 * setOutlined() sets a dynamic property that the sheet's selectors match. Colours are copied in as
 * they are at that moment, so a later DesignStorage::setDesign() shows in the palette and sheet
 * only after applyBrandTheme() runs again.
 */
#include "app/ui/styles/brand_theme.h"

#include <QApplication>
#include <QPalette>
#include <QPushButton>
#include <QStyle>

#include "app/ui/styles/design.h"

namespace styles {
namespace {

QString hex(const QColor& color) { return color.name(QColor::HexRgb); }

QPalette brandPalette(const BaseColors& colors) {
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, colors.nearWhite());
    palette.setColor(QPalette::Button, colors.nearWhite());
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        // Without a group, setColor() covers every group, so the disabled colour has to be set
        // after it.
        palette.setColor(role, colors.nearBlack());
        palette.setColor(QPalette::Disabled, role, colors.grey());
    }
    palette.setColor(QPalette::PlaceholderText, colors.grey());
    palette.setColor(QPalette::Highlight, colors.orange());
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, colors.purple());
    return palette;
}

QString brandStyleSheet(const BaseColors& colors) {
    // The outlined rules weigh the same as the plain state rules and win by coming later: moved
    // above them, a disabled outlined button would get the grey background.
    return QStringLiteral(R"(
QPushButton {
    background-color: %1; color: white; border: none; border-radius: 4px;
    padding: 4px; min-height: 28px; min-width: 56px; font-size: 14px; font-weight: 500;
}
QPushButton:hover { background-color: %2; }
QPushButton:pressed { background-color: %3; }
QPushButton:disabled { background-color: %4; }
QPushButton[outlined="true"] { background-color: transparent; border: 2px solid %1; }
QPushButton[outlined="true"]:hover { background-color: rgba(255, 255, 255, 20); }
QPushButton[outlined="true"]:pressed { background-color: rgba(255, 255, 255, 50); }
QPushButton[outlined="true"]:disabled { color: %4; }

QTabWidget::pane { border: none; }
QTabBar { qproperty-drawBase: false; }
QTabBar::tab {
    background: transparent; color: %5; font-size: 12px; font-weight: 500;
    padding: 12px 16px 8px 16px; border: none; border-bottom: 4px solid transparent;
}
QTabBar::tab:selected { color: %6; border-bottom-color: %6; }

QProgressBar {
    qproperty-textVisible: false; border: none; background-color: %4; min-height: 5px; max-height: 5px;
}
QProgressBar::chunk { background-color: %1; }

QLineEdit {
    background: transparent; border: none; border-bottom: 1px solid %7;
    border-top-left-radius: 4px; border-top-right-radius: 4px; padding: 4px 0px; color: %5;
}
QLineEdit:focus { border-bottom-color: %4; }
QLineEdit:disabled { color: %4; border-bottom-style: dotted; }

QCheckBox { spacing: 8px; }
QCheckBox::indicator { width: 14px; height: 14px; border: %8; border-radius: 4px; background: transparent; }
QCheckBox::indicator:checked { image: url(:/assets/extra/check.svg); }

QScrollBar:vertical { background: transparent; width: 8px; margin: 0px; }
QScrollBar:horizontal { background: transparent; height: 8px; margin: 0px; }
QScrollBar::handle { background: %9; border-radius: 4px; }
QScrollBar::handle:vertical { min-height: 24px; }
QScrollBar::handle:horizontal { min-width: 24px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
)")
        .arg(hex(colors.orange()), hex(colors.orange().lighter(108)), hex(colors.orange().lighter(120)),
             hex(colors.grey()), hex(colors.nearBlack()), hex(colors.purple()), hex(colors.lightGrey()),
             AlwaysActiveBorderSide::styleSheet(), hex(colors.darkBlue()));
}

}  // namespace

// Read from the storage on each call, so setDesign() must have run.
QColor AlwaysActiveBorderSide::color() { return DesignStorage::colors().orange(); }

QString AlwaysActiveBorderSide::styleSheet() {
    // With the Orvanta colours this gives "2px solid #ff4f12".
    return QStringLiteral("%1px solid %2").arg(width).arg(hex(color()));
}

void applyBrandFont() {
    QFont font(brandFontFamily);
    // A pixel size, unlike a point size, does not change with the screen's reported DPI.
    font.setPixelSize(14);
    QApplication::setFont(font);
}

void applyBrandTheme(QApplication& application) {
    // Read before anything is changed: if no design is set, this throws and the application keeps
    // its look.
    const BaseColors& colors = DesignStorage::colors();
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setPalette(brandPalette(colors));
    applyBrandFont();
    // The sheet overrides the palette for the widgets it names; the palette serves the others.
    application.setStyleSheet(brandStyleSheet(colors));
}

void setOutlined(QPushButton& button, bool outlined) {
    button.setProperty("outlined", outlined);
    // Qt matches property selectors when a widget is polished, so a changed property shows
    // reliably only after the style is taken off and applied again.
    button.style()->unpolish(&button);
    button.style()->polish(&button);
}

}  // namespace styles
