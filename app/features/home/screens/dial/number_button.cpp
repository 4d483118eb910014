/*
 * Draws one dial pad key and reports its value when it is clicked. The index given to the
 * constructor selects both the text handed to the callback and the image painted. Entering and
 * leaving go through setHovered, which switches the image colour at once and starts a fade; each
 * step of the fade stores the disc's strength and asks for a repaint.
 */
#include "app/features/home/screens/dial/number_button.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <array>

#include "app/ui/components/press_shrink.h"
#include "app/ui/icons/icon_storage.h"
#include "app/ui/styles/animation.h"
#include "app/ui/styles/design.h"

namespace corvala {
namespace {

constexpr int keySize = 40;
constexpr int digitImageSize = 24;

// In keypad order, so index 10 is "*", 11 is "0" and 12 is "#". The place in the array is the
// index less one, and numberToImage must keep the same order.
constexpr std::array<const char*, 12> values = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "*", "0", "#"};

// Throws on anything outside 1 to 12, which keeps the array access in numberToValue in bounds.
void checkIndex(int index) {
    if (index < 1 || index > 12) throw std::out_of_range("dial pad key index " + std::to_string(index));
}

}  // namespace

QString numberToValue(int index) {
    checkIndex(index);
    return QString::fromLatin1(values[index - 1]);
}

icons::SvgGenImage numberToImage(int index) {
    checkIndex(index);
    const auto& images = icons::IconStorage::vardim();
    switch (index) {
        case 1: return images.n1();
        case 2: return images.n2();
        case 3: return images.n3();
        case 4: return images.n4();
        case 5: return images.n5();
        case 6: return images.n6();
        case 7: return images.n7();
        case 8: return images.n8();
        case 9: return images.n9();
        case 10: return images.star();
        case 11: return images.n0();
        // Only 12 gets here, as checkIndex has already refused the indexes outside the range.
        default: return images.lattice();
    }
}

NumberButton::NumberButton(int index, std::function<void(const QString&)> onPressed, QWidget* parent)
    : QWidget(parent), index_(index), onPressed_(std::move(onPressed)), fade_(new QVariantAnimation(this)),
      shrink_(new components::PressShrink(*this, 0.93)) {
    // A wrong index fails when the key is made, not at its first paint or click.
    checkIndex(index);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        discStrength_ = value.toReal();
        update();
    });
}

QColor NumberButton::imageColour() const {
    const styles::BaseColors& colours = styles::DesignStorage::colors();
    return hovered_ ? colours.purple() : colours.nearBlack();
}

QSize NumberButton::sizeHint() const { return {keySize, keySize}; }

void NumberButton::enterEvent(QEnterEvent* event) {
    setHovered(true);
    QWidget::enterEvent(event);
}

void NumberButton::leaveEvent(QEvent* event) {
    setHovered(false);
    QWidget::leaveEvent(event);
}

void NumberButton::mousePressEvent(QMouseEvent* event) { event->setAccepted(event->button() == Qt::LeftButton); }

void NumberButton::mouseReleaseEvent(QMouseEvent* event) {
    // The value is sent on release and only if the pointer is still over the key, so dragging off
    // it cancels the press.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        onPressed_(numberToValue(index_));
    }
    QWidget::mouseReleaseEvent(event);
}

void NumberButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The largest centred square: a key 60 wide and 40 high gets a side of 40 and starts 10 from
    // the left, so the disc stays round.
    const int side = std::min(width(), height());
    const QRectF box((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    // Applied before any drawing, so that disc and image are both affected by it.
    shrink_->apply(painter, box);
    if (discStrength_ > 0) {
        QColor disc = styles::DesignStorage::colors().nearWhite();
        disc.setAlphaF(discStrength_);
        painter.setPen(Qt::NoPen);
        painter.setBrush(disc);
        painter.drawEllipse(box);
    }
    const QPixmap image = numberToImage(index_).pixmap({.color = imageColour(), .height = digitImageSize},
                                                       devicePixelRatioF());
    // The size in logical units, not in pixels: at a device pixel ratio of 2, an image 48 pixels
    // high counts as 24 here. Using the pixel size would put it off centre.
    const QSizeF drawn = image.deviceIndependentSize();
    painter.drawPixmap(QPointF(box.center().x() - drawn.width() / 2, box.center().y() - drawn.height() / 2), image);
}

// The fade starts from the strength reached so far, so a pointer leaving at 0.4 fades from 0.4 to
// 0 without a jump. The old fade is stopped first, so that it does not run on with the new end
// values.
void NumberButton::setHovered(bool hovered) {
    if (hovered_ == hovered) return;
    hovered_ = hovered;
    fade_->stop();
    fade_->setDuration(styles::animationMs(200));
    fade_->setStartValue(discStrength_);
    fade_->setEndValue(hovered ? 1.0 : 0.0);
    fade_->start();
    update();
}

}  // namespace corvala

#include "moc_number_button.cpp"
