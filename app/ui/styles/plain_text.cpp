/*
 * Builds labels and tooltips that show markup characters literally.
 */
#include "app/ui/styles/plain_text.h"

#include <QLabel>

namespace styles {

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    // Set explicitly because a label by default guesses from its text whether it is markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QString plainTextTooltip(const QString& text) {
    if (text.isEmpty()) return {};
    return QStringLiteral("<qt>") + text.toHtmlEscaped() + QStringLiteral("</qt>");
}

}  // namespace styles
