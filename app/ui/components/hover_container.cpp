/*
 * Tints its background while the pointer is inside, by animating strength_ between 0 and 1 and
 * painting the hover colour with its alpha scaled by it. Enter and leave events both end in
 * fadeTo(), which starts the fade and then announces the change. At strength 0 nothing is painted.
 */
#include "app/ui/components/hover_container.h"

#include <QPainter>
#include <QVariantAnimation>

#include "app/ui/styles/animation.h"

namespace components {

HoverContainer::HoverContainer(const QColor& hoverColour, qreal radius, QWidget* parent)
    : QWidget(parent), hoverColour_(hoverColour), radius_(radius), fade_(new QVariantAnimation(this)) {
    connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        strength_ = value.toReal();
        update();
    });
}

QColor HoverContainer::background() const {
    QColor colour = hoverColour_;
    // The colour's own alpha is the ceiling: alpha 0.5 at strength 0.4 gives 0.2.
    colour.setAlphaF(static_cast<float>(hoverColour_.alphaF() * strength_));
    return colour;
}

void HoverContainer::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    fadeTo(true);
}

void HoverContainer::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    fadeTo(false);
}

void HoverContainer::fadeTo(bool hovered) {
    if (hovered == hovered_) return;
    hovered_ = hovered;
    fade_->stop();
    fade_->setDuration(styles::animationMs(200));
    // Starting from the strength reached so far, a pointer that leaves in mid-fade causes no jump.
    fade_->setStartValue(strength_);
    fade_->setEndValue(hovered ? 1.0 : 0.0);
    fade_->start();
    emit hoverChanged(hovered);
}

void HoverContainer::paintEvent(QPaintEvent*) {
    if (strength_ <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(background());
    painter.drawRoundedRect(QRectF(rect()), radius_, radius_);
}

}  // namespace components

#include "moc_hover_container.cpp"
