/*
 * Paints looping wait animations from one repeating value between 0 and 1. The base class owns the
 * animation, runs it from show to hide, and on each tick only asks for a repaint; the subclasses'
 * paintEvent then turns phase() into geometry and keeps no frame state. A drawing must therefore
 * look the same at phase 0 and phase 1, or the loop visibly jumps.
 */
#include "app/ui/components/spinlib.h"

#include <QPainter>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/ui/styles/design.h"

namespace components {

LoopingIndicator::LoopingIndicator(std::chrono::milliseconds cycle, QWidget* parent)
    : QWidget(parent), loop_(new QVariantAnimation(this)) {
    // Doubles, so that the values between are fractions.
    loop_->setStartValue(0.0);
    loop_->setEndValue(1.0);
    loop_->setDuration(static_cast<int>(cycle.count()));
    // -1 repeats until stop() is called.
    loop_->setLoopCount(-1);
    connect(loop_, &QVariantAnimation::valueChanged, this, [this] { update(); });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

bool LoopingIndicator::isAnimating() const { return loop_->state() == QAbstractAnimation::Running; }

qreal LoopingIndicator::phase() const { return loop_->currentValue().toReal(); }

void LoopingIndicator::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    loop_->start();
}

void LoopingIndicator::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // After a stop, the next start() begins again at phase 0.
    loop_->stop();
}

ThreeBounce::ThreeBounce(int size, QWidget* parent)
    : LoopingIndicator(std::chrono::milliseconds(1400), parent), size_(size) {}

QSize ThreeBounce::sizeHint() const { return {2 * size_, size_}; }

void ThreeBounce::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(styles::DesignStorage::colors().green());
    const QPointF origin((width() - 2.0 * size_) / 2, (height() - size_) / 2.0);
    const qreal cell = 2.0 * size_ / 3;
    for (int circle = 0; circle < 3; ++circle) {
        // Each circle swells a sixth of a cycle after the one on its left.
        const qreal swell = (1 + std::cos(2 * std::numbers::pi * (phase() - circle / 6.0))) / 2;
        // The radius peaks at a quarter of size_: for 15 that is 3.75 in cells 10 wide, so
        // neighbouring circles never touch.
        const qreal radius = swell * size_ / 4;
        painter.drawEllipse(origin + QPointF(cell * (circle + 0.5), size_ / 2.0), radius, radius);
    }
}

// An invalid colour, which the default argument is, selects the orange.
CircularProgress::CircularProgress(int diameter, QColor colour, QWidget* parent)
    : LoopingIndicator(std::chrono::milliseconds(1400), parent), diameter_(diameter),
      colour_(colour.isValid() ? colour : styles::DesignStorage::colors().orange()) {}

QSize CircularProgress::sizeHint() const { return {diameter_, diameter_}; }

void CircularProgress::paintEvent(QPaintEvent*) {
    const qreal stroke = std::max(2.0, diameter_ / 10.0);
    // The pen is centred on its path, so the ring moves in by half a stroke to stay inside the
    // diameter: 36 gives a stroke of 3.6 and a path 32.4 across.
    const QRectF ring = QRectF((width() - diameter_) / 2.0, (height() - diameter_) / 2.0, diameter_, diameter_)
                            .adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    const qreal growth = (1 + std::sin(2 * std::numbers::pi * phase())) / 2;
    // From 30 to 270 degrees: 150 at phase 0, 270 at 0.25 and 30 at 0.75.
    const qreal spanDegrees = 30 + 240 * growth;
    // Qt's angles are counter-clockwise in sixteenths of a degree; the arc turns clockwise.
    const qreal startDegrees = 90 - 720 * phase();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour_, stroke, Qt::SolidLine, Qt::RoundCap));
    // At phase 0.25 the start is -90 degrees (-1440) and the span -4320. The start makes two full
    // turns a cycle, so it is back at the top when the loop restarts.
    painter.drawArc(ring, static_cast<int>(startDegrees * 16), static_cast<int>(-spanDegrees * 16));
}

}  // namespace components

#include "moc_spinlib.cpp"
