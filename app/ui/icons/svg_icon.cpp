#include "app/ui/icons/svg_icon.h"

#include <QPainter>
#include <QStyle>

namespace icons {

SvgIcon::SvgIcon(SvgGenImage image, SvgOptions options, QWidget* parent)
    : QWidget(parent), image_(std::move(image)), options_(std::move(options)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SvgIcon::setImage(SvgGenImage image) {
    image_ = std::move(image);
    updateGeometry();
    update();
}

void SvgIcon::setOptions(SvgOptions options) {
    options_ = std::move(options);
    updateGeometry();
    update();
}

QSize SvgIcon::sizeHint() const { return image_.size(options_); }

void SvgIcon::paintEvent(QPaintEvent*) {
    const QPixmap pixmap = image_.pixmap(options_, devicePixelRatioF());
    if (pixmap.isNull()) return;
    QPainter painter(this);
    painter.drawPixmap(QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, image_.size(options_), rect()), pixmap);
}

}  // namespace icons
