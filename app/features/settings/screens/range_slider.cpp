/*
 * Draws a scale with two thumbs and lets the mouse choose a range on it. pointOf() and valueAt()
 * convert between values and pixels over the same track, and painting and mouse handling rely on
 * them, so the two must stay inverse to each other apart from rounding. Mouse changes pass through
 * setValues(), which repaints and emits valuesChanged; the handlers keep start no greater than end
 * before calling it.
 */
#include "app/features/settings/screens/range_slider.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/ui/styles/design.h"

namespace corvala::settings_pages {
namespace {

constexpr int thumbRadius = 8;
constexpr int trackY = 14;
constexpr int majorTickLength = 8;
constexpr int minorTickLength = 4;
constexpr int labelTop = trackY + thumbRadius + majorTickLength + 2;

}  // namespace

RangeSlider::RangeSlider(Scale scale, int start, int end, QWidget* parent)
    : QWidget(parent), scale_(scale), start_(start), end_(std::max(start, end)) {
    setMouseTracking(false);
    setMinimumWidth(200);
    setFont(styles::DesignStorage::textStyles().regular12());
}

QSize RangeSlider::sizeHint() const { return {400, labelTop + fontMetrics().height() + 4}; }

int RangeSlider::trackLeft() const {
    // The first label is centred on its tick and must not be cut.
    return std::max(thumbRadius, fontMetrics().horizontalAdvance(QStringLiteral("0")) / 2) + 2;
}

// The right margin leaves room for half of the last label, which belongs to the last major tick
// and not always to the maximum: with maximum 100 and interval 30 it is 100 / 30 * 30 = 90.
int RangeSlider::trackRight() const {
    const int lastLabel = scale_.maximum / scale_.majorInterval * scale_.majorInterval;
    const int halfLabel = fontMetrics().horizontalAdvance(QString::number(lastLabel)) / 2;
    return width() - std::max(thumbRadius, halfLabel) - 2;
}

QPoint RangeSlider::pointOf(int value) const {
    const double share = static_cast<double>(value) / scale_.maximum;
    return {trackLeft() + static_cast<int>(std::lround(share * (trackRight() - trackLeft()))), trackY};
}

// Rounds to the nearest step: with maximum 100 and step 5 a share of 0.52 gives 10.4, rounded to
// 10, so 50. The clamp covers a pointer beyond the track's ends, and max(1, ...) a widget too
// narrow to have a track.
int RangeSlider::valueAt(int x) const {
    const double share = static_cast<double>(x - trackLeft()) / std::max(1, trackRight() - trackLeft());
    const int raw = static_cast<int>(std::lround(share * scale_.maximum / scale_.step)) * scale_.step;
    return std::clamp(raw, 0, scale_.maximum);
}

// An unchanged pair is dropped, so moves within one step emit nothing.
void RangeSlider::setValues(int start, int end) {
    if (start == start_ && end == end_) return;
    start_ = start;
    end_ = end;
    update();
    emit valuesChanged(start_, end_);
}

void RangeSlider::showTip(int value) {
    QToolTip::showText(mapToGlobal(pointOf(value) - QPoint(0, thumbRadius * 3)), QString::number(value), this);
}

void RangeSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const int x = event->position().toPoint().x();
    const int toStart = std::abs(x - pointOf(start_).x());
    const int toEnd = std::abs(x - pointOf(end_).x());
    if (std::min(toStart, toEnd) <= thumbRadius) {
        // Thumbs on one spot: the end goes right, the start left.
        dragged_ = toStart < toEnd || (toStart == toEnd && x < pointOf(start_).x()) ? Thumb::start : Thumb::end;
        showTip(dragged_ == Thumb::start ? start_ : end_);
        return;
    }
    // Away from both thumbs the press selects the whole major interval around it: with interval
    // 10, value 37 gives 30 to 40. The minimum cuts a last short interval at the end of the scale.
    // dragged_ stays empty, so moving on does not drag.
    const int value = valueAt(x);
    const int low = value / scale_.majorInterval * scale_.majorInterval;
    setValues(low, std::min(low + scale_.majorInterval, scale_.maximum));
}

void RangeSlider::mouseMoveEvent(QMouseEvent* event) {
    if (!dragged_) return;
    const int value = valueAt(event->position().toPoint().x());
    if (*dragged_ == Thumb::start) {
        // A thumb stops where the other one stands, so the two can't cross.
        setValues(std::min(value, end_), end_);
        showTip(start_);
    } else {
        setValues(start_, std::max(value, start_));
        showTip(end_);
    }
}

void RangeSlider::mouseReleaseEvent(QMouseEvent*) {
    dragged_.reset();
    QToolTip::hideText();
}

void RangeSlider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = palette().color(QPalette::Highlight);
    const QColor muted = palette().color(QPalette::Mid);
    const QColor text = palette().color(QPalette::WindowText);
    painter.setPen(QPen(muted, 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(trackLeft(), trackY, trackRight(), trackY);
    painter.setPen(QPen(accent, 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(pointOf(start_), pointOf(end_));

    // With interval 10 and 4 minor ticks the step is 2. It must be at least 1 for the loop to
    // advance, and must divide the interval for the major ticks to be met.
    const int minorStep = scale_.majorInterval / (scale_.minorTicks + 1);
    for (int value = 0; value <= scale_.maximum; value += minorStep) {
        const bool major = value % scale_.majorInterval == 0;
        const int x = pointOf(value).x();
        const int top = trackY + thumbRadius;
        painter.setPen(QPen(major ? text : muted, 1));
        painter.drawLine(x, top, x, top + (major ? majorTickLength : minorTickLength));
        if (major) {
            const QString label = QString::number(value);
            const int half = fontMetrics().horizontalAdvance(label) / 2;
            painter.drawText(QRect(x - half, labelTop, 2 * half + 1, fontMetrics().height()), Qt::AlignCenter, label);
        }
    }
    // The thumbs are drawn last to lie over the track.
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    for (int value : {start_, end_}) painter.drawEllipse(pointOf(value), thumbRadius, thumbRadius);
}

}  // namespace corvala::settings_pages

#include "moc_range_slider.cpp"
