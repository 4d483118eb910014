/*
 * Draws a pulsing dot from two animations: beat_ loops a phase that sets the radius, and fade_
 * runs between 0 and 1 for the opacity. setBeating() starts both or reverses the fade; the beat
 * goes on during the fade-out and stops only when that has finished.
 */
#include "app/features/calls/screens/heartbeat_dot.h"

#include <QPainter>
#include <QVariantAnimation>
#include <chrono>

#include "app/ui/styles/animation.h"
#include "app/ui/styles/design.h"

namespace corvala {
namespace {

constexpr int diameter = 12;
// Whole-number division: 60000 / 70 gives 857 ms a beat.
constexpr auto beatPeriod = std::chrono::milliseconds(60'000 / 70);
constexpr auto fadeTime = std::chrono::milliseconds(300);

// A heart's double thump: a strong swell, a short fall, a weaker swell.
qreal beatScale(qreal phase) {
    // The four pieces meet at their ends: 0.75 at phase 0, 1.0 at 0.15, 0.85 at 0.3, 0.95 at 0.45
    // and 0.75 again at 1, so the radius does not jump when the loop restarts.
    if (phase < 0.15) return 0.75 + phase / 0.15 * 0.25;
    if (phase < 0.3) return 1.0 - (phase - 0.15) / 0.15 * 0.15;
    if (phase < 0.45) return 0.85 + (phase - 0.3) / 0.15 * 0.1;
    return 0.95 - (phase - 0.45) / 0.55 * 0.2;
}

// The radius drawn, in quarter pixels. Most animation frames round to the
// radius already shown and repaint nothing, so the dot repaints about 20
// times a second rather than at every frame (a softphone beside a long
// call stays quiet).
int quarterPixelRadius(qreal phase) { return qRound(diameter / 2.0 * beatScale(phase) * 4); }

}  // namespace

// The first radius is 6 * 0.75 * 4 = 18 quarter pixels, or 4.5 px. The largest is 24, or 6 px,
// which just fills the 12 px widget.
HeartbeatDot::HeartbeatDot(QWidget* parent)
    : QWidget(parent),
      shownRadius_(quarterPixelRadius(0)),
      beat_(new QVariantAnimation(this)),
      fade_(new QVariantAnimation(this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(diameter, diameter);
    beat_->setStartValue(0.0);
    beat_->setEndValue(1.0);
    beat_->setDuration(static_cast<int>(beatPeriod.count()));
    // -1 loops until stop() is called.
    beat_->setLoopCount(-1);
    fade_->setDuration(styles::animationMs(static_cast<int>(fadeTime.count())));
    fade_->setStartValue(0.0);
    fade_->setEndValue(1.0);
    connect(beat_, &QVariantAnimation::valueChanged, this, [this](const QVariant& phase) {
        const int radius = quarterPixelRadius(phase.toReal());
        if (radius == shownRadius_) return;
        shownRadius_ = radius;
        update();
    });
    connect(fade_, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(fade_, &QVariantAnimation::finished, this, [this] {
        // The fade also finishes after fading in, when the beat must go on; the flag tells the two
        // apart.
        if (!beating_) beat_->stop();
    });
}

void HeartbeatDot::setBeating(bool beating) {
    if (beating == beating_) return;
    beating_ = beating;
    fade_->setDirection(beating ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    // A running fade is only turned round and continues from its present opacity, so quick
    // switching causes no jump. A stopped one starts from the end that matches its direction.
    if (fade_->state() != QAbstractAnimation::Running) fade_->start();
    if (beating && beat_->state() != QAbstractAnimation::Running) beat_->start();
}

QSize HeartbeatDot::sizeHint() const { return {diameter, diameter}; }

void HeartbeatDot::paintEvent(QPaintEvent*) {
    // While the fade stands still the flag alone decides between fully shown and not drawn.
    const qreal opacity = fade_->state() == QAbstractAnimation::Running ? fade_->currentValue().toReal()
                                                                          : (beating_ ? 1.0 : 0.0);
    if (opacity <= 0.0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(styles::DesignStorage::colors().red());
    painter.drawEllipse(QPointF(diameter / 2.0, diameter / 2.0), shownRadius_ / 4.0, shownRadius_ / 4.0);
}

}  // namespace corvala

#include "moc_heartbeat_dot.cpp"
