/*
 * Paints one frame of the hourglass from the phase the looping base supplies. The phase is split
 * into a pouring part and a turning part, and sand and glass are drawn from those two numbers
 * around the widget's centre. No drawing state is kept between frames.
 */
#include "app/features/web_panels/screens/hourglass_indicator.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace corvala {
namespace {

// The first 80 % of a cycle pours, the rest turns the glass half over.
constexpr qreal pouringShare = 0.8;

}  // namespace

HourglassIndicator::HourglassIndicator(int size, std::chrono::milliseconds cycle, QColor colour, QWidget* parent)
    : components::LoopingIndicator(cycle, parent), size_(size), colour_(std::move(colour)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize HourglassIndicator::sizeHint() const { return {size_, size_}; }

void HourglassIndicator::paintEvent(QPaintEvent*) {
    const qreal half = size_ / 2.0;
    // Pouring and turning never overlap: at phase 0.4 poured is 0.5 and turn 0, at 0.9 poured
    // stays 1 and turn is 0.5, which rotates the glass by 90 degrees. A full bottom bulb turned by
    // 180 degrees looks like the full top bulb at phase 0, so the loop has no visible jump.
    const qreal poured = std::min(phase() / pouringShare, 1.0);
    const qreal turn = std::max(0.0, (phase() - pouringShare) / (1 - pouringShare));

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(180 * turn);

    const qreal glassHalfWidth = half * 0.55;
    const qreal glassHalfHeight = half * 0.85;
    const qreal neck = half * 0.06;
    QPainterPath glass;
    glass.moveTo(-glassHalfWidth, -glassHalfHeight);
    glass.lineTo(glassHalfWidth, -glassHalfHeight);
    glass.lineTo(neck, 0);
    glass.lineTo(glassHalfWidth, glassHalfHeight);
    glass.lineTo(-glassHalfWidth, glassHalfHeight);
    glass.lineTo(-neck, 0);
    glass.closeSubpath();

    // Sand: what is left on top sinks towards the neck; what fell piles up from the bottom.
    QPainterPath sand;
    // For size 40 the bulbs are 17 px high; half poured puts the top level at -8.5 and the bottom
    // level at 8.5. The rectangles span the full width and are cut to the glass shape when filled.
    const qreal topLevel = -glassHalfHeight + glassHalfHeight * poured;
    sand.addRect(QRectF(-glassHalfWidth, topLevel, 2 * glassHalfWidth, glassHalfHeight - topLevel));
    const qreal bottomLevel = glassHalfHeight * (1 - poured);
    sand.addRect(QRectF(-glassHalfWidth, bottomLevel, 2 * glassHalfWidth, glassHalfHeight - bottomLevel));
    painter.fillPath(glass.intersected(sand), colour_);

    painter.setPen(QPen(colour_, std::max(1.5, size_ / 20.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(glass);
    painter.drawLine(QPointF(-glassHalfWidth * 1.2, -glassHalfHeight), QPointF(glassHalfWidth * 1.2, -glassHalfHeight));
    painter.drawLine(QPointF(-glassHalfWidth * 1.2, glassHalfHeight), QPointF(glassHalfWidth * 1.2, glassHalfHeight));
}

}  // namespace corvala

#include "moc_hourglass_indicator.cpp"
