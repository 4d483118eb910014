#pragma once

// The layout check the tour runs over each scene's window once it is shown
// (GUI thread). It looks at every visible widget of the window and of the
// popups open over it and names what a user would see as broken:
// - a widget reaching past its parent's area (a scroll area's content counts
//   as cut when it is wider or taller than the view in a direction the area
//   does not scroll);
// - a label's or button's text cut without an ellipsis: the text is wider or
//   taller than the widget (labels that wrap are left alone, and the
//   app's eliding labels cut with "…" by themselves);
// - two interactive widgets (buttons, fields, lists, sliders) lying over
//   each other;
// - text or an icon too faint on what is behind it: the contrast ratio
//   between the background (the commonest colour under the widget) and the
//   colour that differs most from it is below 4.5:1, or 3:1 for large text
//   (24 px, or 19 px bold) and icons. Disabled widgets are exempt.

#include <QStringList>

class QWidget;

namespace tour {

// One line per finding, each naming the widget; empty when all is well.
QStringList layoutFindings(QWidget& window);

}  // namespace tour
