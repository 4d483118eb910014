/*
 * Paints a two-state switch whose state, clicks and signals come from QAbstractButton. All
 * geometry is worked out from the current width and height at each paint, so nothing needs
 * updating on a resize, and the thumb jumps between its two ends without animation.
 */
#include "app/ui/components/toggle_switch.h"

#include <QPainter>

#include "app/ui/styles/design.h"

namespace components {
namespace {

// Proportions of the track and the thumb to the switch's height.
constexpr qreal trackHeightShare = 0.5;
constexpr qreal thumbShare = 0.7;
constexpr qreal widthShare = 1.7;

}  // namespace

ToggleSwitch::ToggleSwitch(QWidget* parent)
    : QAbstractButton(parent), active_(styles::DesignStorage::colors().orange()),
      inactiveThumb_(styles::DesignStorage::colors().grey()) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ToggleSwitch::setColours(const QColor& active, const QColor& inactiveThumb) {
    active_ = active;
    inactiveThumb_ = inactiveThumb;
    update();
}

QSize ToggleSwitch::sizeHint() const {
    // setFixedHeight also sets the maximum height, which is how the given height is found here;
    // with no maximum, 30 is used, giving 51 by 30.
    const int high = maximumHeight() < QWIDGETSIZE_MAX ? maximumHeight() : 30;
    return {qRound(high * widthShare), high};
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal high = height();
    const qreal thumb = high * thumbShare;
    const qreal trackHigh = high * trackHeightShare;
    // The track's round ends share their centres with the thumb's two positions. At 51 by 30 the
    // thumb is 21 and the track runs from 3 to 48, with centres at 10.5 and 40.5.
    const QRectF track(thumb / 2 - trackHigh / 2, (high - trackHigh) / 2, width() - thumb + trackHigh, trackHigh);
    QColor trackColour = active_;
    // Changes a copy, as the thumb needs active_ at its own opacity.
    trackColour.setAlphaF(0.5);
    painter.setBrush(isChecked() ? trackColour : styles::DesignStorage::colors().lightGrey());
    painter.drawRoundedRect(track, trackHigh / 2, trackHigh / 2);
    const qreal left = isChecked() ? width() - thumb : 0;
    painter.setBrush(isChecked() ? active_ : inactiveThumb_);
    painter.drawEllipse(QRectF(left, (high - thumb) / 2, thumb, thumb));
}

}  // namespace components

#include "moc_toggle_switch.cpp"
