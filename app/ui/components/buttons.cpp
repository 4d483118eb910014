/*
 * Provides a reload push button and a round icon button that paints itself. ReloadButton passes
 * its clicks to the given action through platform::guarded. CircleIconButton derives painting and
 * hit testing from the same centred circle, and its setters only ask for a repaint, since the size
 * never changes after construction.
 */
#include "app/ui/components/buttons.h"

#include <QPainter>
#include <QStyle>

#include "app/core/utils/presence_look.h"
#include "app/ui/icons/icon_storage.h"
#include "app/ui/styles/design.h"
#include "platform/core/guarded.h"

namespace components {

ReloadButton::ReloadButton(const QString& text, std::function<void()> action, QWidget* parent)
    : QPushButton(text, parent) {
    setIcon(icons::IconStorage::x16().reload().icon({.color = styles::DesignStorage::colors().white(), .height = 16}));
    setIconSize(QSize(16, 16));
    connect(this, &QPushButton::clicked, this,
            [action = std::move(action)] { platform::guarded(action, "ReloadButton"); });
}

CircleIconButton::CircleIconButton(icons::SvgGenImage image, const QColor& colour, int diameter, int imageSize,
                                   QWidget* parent)
    : QAbstractButton(parent), image_(std::move(image)), colour_(colour),
      imageColour_(styles::DesignStorage::colors().white()), diameter_(diameter), imageSize_(imageSize) {
    // Keeps layouts from stretching the button beyond its sizeHint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CircleIconButton::setImage(icons::SvgGenImage image) {
    image_ = std::move(image);
    update();
}

void CircleIconButton::setColour(const QColor& colour) {
    colour_ = colour;
    update();
}

void CircleIconButton::setImageColour(const QColor& colour) {
    imageColour_ = colour;
    update();
}

QColor CircleIconButton::fill() const { return isEnabled() ? colour_ : utils::getColorForText(colour_, false); }

QSize CircleIconButton::sizeHint() const { return {diameter_, diameter_}; }

// Centred even when the widget is larger: a 40 px circle in a 60 px square starts at 10, 10.
QRectF CircleIconButton::circle() const {
    return QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, QSize(diameter_, diameter_), rect());
}

bool CircleIconButton::hitButton(const QPoint& position) const {
    const QPointF offset = QPointF(position) - circle().center();
    // Compares squared distances, which needs no root. For a diameter of 40 the limit is 400, so a
    // point 12 and 16 px off the centre (144 + 256) still counts.
    return QPointF::dotProduct(offset, offset) <= diameter_ * diameter_ / 4.0;
}

void CircleIconButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill());
    painter.drawEllipse(circle());
    // Drawn over the fill but under the image, which keeps its full colour while pressed.
    if (isDown()) {
        QColor splash = styles::DesignStorage::colors().grey();
        splash.setAlphaF(0.6f);
        painter.setBrush(splash);
        painter.drawEllipse(circle());
    }
    const QPixmap pixmap = image_.pixmap({.color = imageColour_, .height = imageSize_}, devicePixelRatioF());
    if (pixmap.isNull()) return;
    // The size in layout units: at a pixel ratio of 2, a pixmap of 32 pixels takes up 16.
    const QSize logical = pixmap.deviceIndependentSize().toSize();
    painter.drawPixmap(QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, logical, circle().toRect()), pixmap);
}

}  // namespace components

#include "moc_buttons.cpp"
