#pragma once

#include <QString>

class QLabel;

namespace styles {

// Text from outside the app (display names, numbers, greetings, theme names,
// PBX texts) is never read as markup: "<b>x</b>" shows as those characters.

// Shows text on a label as plain text.
void showPlainText(QLabel& label, const QString& text);

// A tooltip that shows text as it stands. Qt takes a tooltip that looks like
// markup for rich text, so the text goes escaped into an explicit rich-text
// frame (which also lets a long tooltip wrap).
QString plainTextTooltip(const QString& text);

}  // namespace styles
