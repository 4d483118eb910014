#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace styles {

// Text from outside the app (display names, numbers, greetings, theme names,
// page titles, PBX texts) is never read as markup: "<b>x</b>" shows as those
// characters, and markup such as an image cannot make the app load anything.

// The app's labels come from here: a label whose text shows as it stands,
// whatever is set on it later. A label of the app's own texts that needs
// markup (a link, a line height) sets Qt::RichText itself and escapes any
// outside text it holds.
QLabel* plainLabel(const QString& text = {}, QWidget* parent = nullptr);

// The app's tooltips come from here: a tooltip that shows text as it stands.
// Qt takes a tooltip that looks like markup for rich text, so the text goes
// escaped into an explicit rich-text frame (which also lets a long tooltip
// wrap); the empty text is no tooltip.
QString plainTextTooltip(const QString& text);

}  // namespace styles
