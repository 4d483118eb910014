/*
 * Paints a single line of text, shortened to the width the widget has. The full text stays stored;
 * shownText() works out the cut afresh on each call, so a resize leaves nothing stale. Painting
 * goes through that method too, so callers read the same characters that are drawn.
 */
#include "app/ui/components/elided_label.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace components {

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    // The size hint depends on the text, so the layout has to ask again; alignment and elide mode
    // do not affect it and need just a repaint.
    updateGeometry();
    update();
}

QString ElidedLabel::shownText() const {
    return fontMetrics().elidedText(text_, elideMode_, contentsRect().width());
}

void ElidedLabel::setAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    update();
}

void ElidedLabel::setElideMode(Qt::TextElideMode mode) {
    elideMode_ = mode;
    update();
}

// Rounded up: a hint rounded down would already cut the text.
QSize ElidedLabel::sizeHint() const {
    const QSize text(static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(text_))),
                     fontMetrics().height());
    return text.grownBy(contentsMargins());
}

QSize ElidedLabel::minimumSizeHint() const {
    return QSize(fontMetrics().horizontalAdvance(QChar(0x2026)), fontMetrics().height()).grownBy(contentsMargins());
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(contentsRect(), static_cast<int>(alignment_ | Qt::TextSingleLine), shownText());
}

}  // namespace components

#include "moc_elided_label.cpp"
