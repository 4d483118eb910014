/*
 * Paints one line of text, shrinking the font before cutting the text. Nothing measured is stored:
 * painting, shownText() and the tooltip all start from shownPixelSize(), which works from the
 * current text, font and width, so they agree.
 */
#include "app/features/calls/screens/fit_text_label.h"

#include <QFontMetrics>
#include <QPainter>

#include "app/ui/styles/plain_text.h"

namespace corvala {

FitTextLabel::FitTextLabel(int largestPixelSize, int smallestPixelSize, QWidget* parent)
    : QWidget(parent), largest_(largestPixelSize), smallest_(smallestPixelSize) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void FitTextLabel::setText(const QString& text, const QString& plainText) {
    text_ = text;
    plainText_ = plainText.isEmpty() ? text : plainText;
    updateGeometry();
    updateToolTip();
    update();
}

QFont FitTextLabel::fontAt(int pixelSize) const {
    QFont sized = font();
    sized.setPixelSize(pixelSize);
    return sized;
}

int FitTextLabel::shownPixelSize() const {
    // With sizes 20 down to 14 and a width of 100, a text 118 wide at 20 and first fitting at 17
    // gives 17. The smallest size is returned unmeasured, and elidedText() then cuts what does not
    // fit.
    for (int size = largest_; size > smallest_; --size) {
        if (QFontMetrics(fontAt(size)).horizontalAdvance(text_) <= width()) return size;
    }
    return smallest_;
}

QString FitTextLabel::shownText() const {
    return QFontMetrics(fontAt(shownPixelSize())).elidedText(text_, Qt::ElideRight, width());
}

QSize FitTextLabel::sizeHint() const {
    const QFontMetrics metrics(fontAt(largest_));
    // The height is that of the largest font whatever size is shown, so the row does not change
    // height as the text shrinks.
    return {metrics.horizontalAdvance(text_), metrics.height()};
}

QSize FitTextLabel::minimumSizeHint() const {
    const QFontMetrics metrics(fontAt(largest_));
    return {QFontMetrics(fontAt(smallest_)).horizontalAdvance(QStringLiteral("…")), metrics.height()};
}

void FitTextLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(fontAt(shownPixelSize()));
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}

void FitTextLabel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateToolTip();
}

// elidedText() returns a fitting text unchanged, so any difference means it was cut. This depends
// on text and width, hence the calls from both setText() and resizeEvent().
void FitTextLabel::updateToolTip() { setToolTip(shownText() == text_ ? QString() : styles::plainTextTooltip(plainText_)); }

}  // namespace corvala

#include "moc_fit_text_label.cpp"
