/*
 * Animates one scale factor for a widget and watches that widget's mouse events from outside. The
 * event filter turns left presses and releases into animateTo() calls; each step stores the new
 * scale and asks the target for a repaint, in which the target has to call apply() before it
 * draws. Events are observed and passed on, so the target's own handlers still run.
 */
#include "app/ui/components/press_shrink.h"

#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QWidget>

#include "app/ui/styles/animation.h"

namespace components {
namespace {

// The standard fast-out, slow-in curve: cubic Bézier (0.4, 0) (0.2, 1).
QEasingCurve fastOutSlowIn() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.4, 0.0), QPointF(0.2, 1.0), QPointF(1.0, 1.0));
    return curve;
}

}  // namespace

PressShrink::PressShrink(QWidget& target, qreal pressedScale)
    : QObject(&target), target_(target), pressedScale_(pressedScale), animation_(new QVariantAnimation(this)) {
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        scale_ = value.toReal();
        target_.update();
    });
    target.installEventFilter(this);
}

void PressShrink::apply(QPainter& painter, const QRectF& box) const {
    // Painter transforms act on points in reverse order: with centre (31.5, 9) and scale 0.5, the
    // point (22.5, 9) goes to (-9, 0), (-4.5, 0) and then (27, 9).
    painter.translate(box.center());
    painter.scale(scale_, scale_);
    painter.translate(-box.center());
}

bool PressShrink::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &target_ &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (event->type() == QEvent::MouseButtonPress) {
            animateTo(pressedScale_, 20, QEasingCurve::OutQuad);
        } else {
            animateTo(1.0, 120, fastOutSlowIn());
        }
    }
    return QObject::eventFilter(watched, event);
}

void PressShrink::animateTo(qreal scale, int ms, const QEasingCurve& curve) {
    animation_->stop();
    animation_->setEasingCurve(curve);
    animation_->setDuration(styles::animationMs(ms));
    // A release in mid-press continues from the scale reached, without a jump.
    animation_->setStartValue(scale_);
    animation_->setEndValue(scale);
    animation_->start();
}

}  // namespace components

#include "moc_press_shrink.cpp"
