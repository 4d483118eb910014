#pragma once

#include <QObject>

class QEasingCurve;
class QPainter;
class QRectF;
class QVariantAnimation;
class QWidget;

namespace components {

// The press effect of small tappable images: a left press shrinks the
// target to `pressedScale` of its size within 20 ms (decelerating), the
// release lets it grow back within 120 ms (fast out, slow in). The target
// paints itself through apply(); the effect repaints it on every step.
class PressShrink : public QObject {
    Q_OBJECT
public:
    PressShrink(QWidget& target, qreal pressedScale);

    qreal scale() const { return scale_; }
    // Scales the painter about the centre of box by the current scale.
    void apply(QPainter& painter, const QRectF& box) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void animateTo(qreal scale, int ms, const QEasingCurve& curve);

    QWidget& target_;
    qreal pressedScale_;
    qreal scale_ = 1.0;
    QVariantAnimation* animation_;
};

}  // namespace components
