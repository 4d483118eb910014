/*
 * Shows an image from a pixmap kept between paints. The setters drop that pixmap and request both
 * layout and repaint. The next paintEvent() then draws it anew.
 */
#include "app/ui/icons/svg_icon.h"

#include <QPainter>
#include <QStyle>

namespace icons {

SvgIcon::SvgIcon(SvgGenImage image, SvgOptions options, QWidget* parent)
    : QWidget(parent), image_(std::move(image)), options_(std::move(options)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SvgIcon::setImage(SvgGenImage image) {
    if (image == image_) return;
    image_ = std::move(image);
    drawn_ = QPixmap();
    updateGeometry();
    update();
}

void SvgIcon::setOptions(SvgOptions options) {
    options_ = std::move(options);
    drawn_ = QPixmap();
    updateGeometry();
    update();
}

QSize SvgIcon::sizeHint() const { return image_.size(options_); }

void SvgIcon::paintEvent(QPaintEvent*) {
    // Moving to a screen with another ratio makes the kept pixmap stale. An unreadable image stays
    // null and is asked for again at each paint.
    if (drawn_.isNull() || drawn_.devicePixelRatio() != devicePixelRatioF()) {
        drawn_ = image_.pixmap(options_, devicePixelRatioF());
    }
    if (drawn_.isNull()) return;
    QPainter painter(this);
    // The target is in logical pixels, so it uses size(), not the pixmap's larger pixel count.
    painter.drawPixmap(QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, image_.size(options_), rect()), drawn_);
}

}  // namespace icons

#include "moc_svg_icon.cpp"
