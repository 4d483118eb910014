/*
 * Shows a star that switches between two states with an animation running from 0 to 1. turnTo()
 * stores the new state at once and starts the run; starScale() and starColour() derive the look
 * from the animation's current value, and finished() reports a tap. A tap and setValue() share
 * this path and differ in tapPending_, which decides whether the callback is due.
 */
#include "app/ui/components/fav_button.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>
#include <utility>

#include "app/ui/icons/icon_storage.h"
#include "app/ui/styles/animation.h"
#include "app/ui/styles/design.h"
#include "platform/core/guarded.h"

namespace components {
namespace {

constexpr qreal restScale = 0.7;
constexpr int turnMs = 400;

QColor blend(const QColor& from, const QColor& to, qreal t) {
    return QColor::fromRgbF(static_cast<float>(from.redF() + (to.redF() - from.redF()) * t),
                            static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * t),
                            static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * t),
                            static_cast<float>(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
}

}  // namespace

FavButton::FavButton(qreal size, bool value, std::function<void(bool)> onChanged,
                     std::optional<QColor> iconDisabledColor, QWidget* parent)
    : QWidget(parent), size_(qRound(std::clamp<qreal>(size, 20, 100))), value_(value),
      onChanged_(std::move(onChanged)), onColour_(styles::DesignStorage::colors().orange()),
      offColour_(iconDisabledColor.value_or(styles::DesignStorage::colors().silver())),
      animation_(new QVariantAnimation(this)) {
    setFixedSize(size_, size_);
    setCursor(Qt::PointingHandCursor);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    animation_->setEasingCurve(QEasingCurve::OutInCubic);
    connect(animation_, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(animation_, &QVariantAnimation::finished, this, [this] { platform::guarded([this] { finished(); }, "FavButton"); });
}

void FavButton::setValue(bool value) {
    if (value != value_) turnTo(value, false);
}

void FavButton::turnTo(bool value, bool tapped) {
    // Changes before the animation runs, so a second tap in mid-turn flips the new state back.
    value_ = value;
    tapPending_ = tapped;
    // stop() does not emit finished, so a run cut short reports nothing: an off star tapped twice
    // before the run ends calls back once, with false.
    animation_->stop();
    const int ms = styles::animationMs(turnMs);
    // With no animation time the end step runs directly, so a tap is still reported.
    if (ms == 0) {
        finished();
        return;
    }
    animation_->setDuration(ms);
    animation_->start();
}

void FavButton::finished() {
    update();
    // Cleared before the callback runs, so one tap reports at most once.
    if (!std::exchange(tapPending_, false)) return;
    if (onChanged_) onChanged_(value_);
}

qreal FavButton::starScale() const {
    if (animation_->state() != QAbstractAnimation::Running) return restScale;
    const qreal t = animation_->currentValue().toReal();
    // A triangle over t: 0.7 at 0, 0.85 at 0.25, 1 at 0.5 and 0.7 again at 1, which meets the rest
    // scale without a jump.
    return restScale + (1 - restScale) * (1 - std::abs(2 * t - 1));
}

QColor FavButton::starColour() const {
    const QColor& target = value_ ? onColour_ : offColour_;
    if (animation_->state() != QAbstractAnimation::Running) return target;
    const QColor& from = value_ ? offColour_ : onColour_;
    return blend(from, target, animation_->currentValue().toReal());
}

QSize FavButton::sizeHint() const { return {size_, size_}; }

void FavButton::paintEvent(QPaintEvent*) {
    const int side = qRound(size_ * starScale());
    const QPixmap star =
        icons::IconStorage::x16().favs().pixmap({.color = starColour(), .width = side, .height = side}, devicePixelRatioF());
    const QSizeF drawn = star.deviceIndependentSize();
    QPainter(this).drawPixmap(QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), star);
}

void FavButton::mousePressEvent(QMouseEvent* event) {
    // Pressing another button while the left one is held resets this, and the left release then no
    // longer counts as a tap.
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void FavButton::mouseReleaseEvent(QMouseEvent* event) {
    // The exchange comes first, so the press is forgotten even when the release is not a tap.
    const bool tapped = std::exchange(pressed_, false) && event->button() == Qt::LeftButton &&
                        rect().contains(event->position().toPoint());
    event->accept();
    if (tapped) platform::guarded([this] { turnTo(!value_, true); }, "FavButton");
}

}  // namespace components

#include "moc_fav_button.cpp"
