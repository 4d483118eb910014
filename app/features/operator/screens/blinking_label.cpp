/*
 * Animates a label's text colour: a QVariantAnimation produces interpolated colours, and each one
 * is written into the label's own palette, where colour() reads it back.
 */
#include "app/features/operator/screens/blinking_label.h"

#include <QVariantAnimation>

namespace corvala {

BlinkingLabel::BlinkingLabel(const QString& text, QColor from, QColor to, QWidget* parent)
    : ElidedLabel(text, parent), blink_(new QVariantAnimation(this)) {
    blink_->setDuration(2 * halfBlinkMs);
    blink_->setKeyValueAt(0, from);
    blink_->setKeyValueAt(0.5, to);
    blink_->setKeyValueAt(1, from);
    blink_->setLoopCount(blinks);
    connect(blink_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { paintIn(value.value<QColor>()); });
    // Each loop ends on `from`, and so does the last one; without this repaint the label would
    // come to rest in that colour instead of `to`.
    connect(blink_, &QVariantAnimation::finished, this, [this, to] { paintIn(to); });
    paintIn(from);
    blink_->start();
}

bool BlinkingLabel::isBlinking() const { return blink_->state() == QAbstractAnimation::Running; }

QColor BlinkingLabel::colour() const { return palette().color(foregroundRole()); }

void BlinkingLabel::paintIn(const QColor& colour) {
    QPalette shades = palette();
    shades.setColor(foregroundRole(), colour);
    setPalette(shades);
}

}  // namespace corvala

#include "moc_blinking_label.cpp"
