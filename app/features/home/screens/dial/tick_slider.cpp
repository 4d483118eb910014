/*
 * Paints a vertical volume slider by hand while QSlider keeps the value and handles the mouse.
 * Levels of 0 to 100 are mapped to the slider's steps of 0 to 10, and handleCentre asks the style
 * where the handle lies for a level. The track, the fill, the ticks and the handle all take their
 * heights from it, so the picture agrees with the place where a drag starts.
 */
#include "app/features/home/screens/dial/tick_slider.h"

#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOptionSlider>
#include <cmath>

#include "app/ui/styles/design.h"

namespace corvala {
namespace {

constexpr int sliderHeight = 150;
constexpr int sliderWidth = 40;
constexpr qreal trackWidth = 4;
constexpr qreal shortTick = 4;
constexpr qreal longTick = 8;
constexpr qreal handleRadius = 7;

}  // namespace

TickSlider::TickSlider(bool mirrored, QWidget* parent) : QSlider(Qt::Vertical, parent), mirrored_(mirrored) {
    setRange(0, 10);
    setSingleStep(1);
    setPageStep(1);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(sliderWidth, sliderHeight);
}

void TickSlider::setLevelColour(const QColor& colour) {
    levelColour_ = colour;
    update();
}

void TickSlider::showLevel(int level) {
    // Without the blocker, showing a level would emit valueChanged and look like a move by the
    // user. Rounding goes half up: level 25 becomes step 3, which level() reports as 30.
    const QSignalBlocker quiet(this);
    setValue(static_cast<int>(std::lround(level / 10.0)));
}

QSize TickSlider::sizeHint() const { return {sliderWidth, sliderHeight}; }

// Where the style takes presses for the handle, so a drag starts where the
// user sees the handle.
QPointF TickSlider::handleCentre(int level) const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    // Only the copy in the option is moved, so any level can be measured without changing the
    // slider's value.
    option.sliderPosition = static_cast<int>(std::lround(level / 10.0));
    return QRectF(style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this)).center();
}

void TickSlider::paintEvent(QPaintEvent*) {
    const auto centreAt = [this](int step) { return handleCentre(step * 10).y(); };
    // The maximum lies at the top, so top is the smaller y and bottom - top is the height of the
    // track.
    const qreal top = centreAt(maximum());
    const qreal bottom = centreAt(minimum());
    const qreal handleY = centreAt(value());
    const qreal centre = width() / 2.0;
    const auto& colours = styles::DesignStorage::colors();

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colours.lightGrey());
    painter.drawRoundedRect(QRectF(centre - trackWidth / 2, top, trackWidth, bottom - top), 2, 2);
    painter.setBrush(levelColour_);
    painter.drawRoundedRect(QRectF(centre - trackWidth / 2, handleY, trackWidth, bottom - handleY), 2, 2);

    const qreal side = mirrored_ ? -1 : 1;
    // With the width of 40 the centre is 20, so ticks start at 28.5 and go right, or start at 10.5
    // and go left when mirrored. The gap of 2 beyond the radius keeps them clear of the handle.
    const qreal tickStart = centre + side * (handleRadius + 2) - 0.5;
    painter.setPen(QPen(colours.grey(), 1));
    for (int step = minimum(); step <= maximum(); ++step) {
        const qreal y = centreAt(step);
        // Even steps, the two ends included, get the long tick.
        const qreal length = step % 2 == 0 ? longTick : shortTick;
        painter.drawLine(QPointF(tickStart, y), QPointF(tickStart + side * length, y));
    }

    // Drawn last, so the handle covers the track and the top of the fill.
    painter.setPen(Qt::NoPen);
    painter.setBrush(levelColour_);
    painter.drawEllipse(QPointF(centre, handleY), handleRadius, handleRadius);
}

}  // namespace corvala

#include "moc_tick_slider.cpp"
