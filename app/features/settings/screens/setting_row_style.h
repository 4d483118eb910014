#pragma once

#include <QString>

class QLabel;
class QScrollArea;
class QWidget;

namespace corvala::settings_pages {

// Around a settings page's rows, and between them.
inline constexpr int pageMargin = 20;
inline constexpr int rowSpacing = 14;
// Between a row's label and its control.
inline constexpr int labelGap = 15;
// The widest a row's label grows before it wraps.
inline constexpr int labelMaxWidth = 300;

// A row's label: plain, wrapping, at most labelMaxWidth wide.
QLabel* rowLabel(const QString& text);
// A heading between rows.
QLabel* sectionHeading(const QString& text);

// A frameless area that scrolls a page's rows up and down only.
QScrollArea* pageScrollArea();
// Fills the page with such an area, edge to edge, and returns it.
QScrollArea* fillWithPageScrollArea(QWidget& page);
// Shows freshly built rows in the area at the scroll position of the old ones.
void replaceRows(QScrollArea& area, QWidget* rows);

}  // namespace corvala::settings_pages
