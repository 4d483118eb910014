/*
 * Draws a small image at the right of a fixed-size widget and puts a stored text on the clipboard
 * when it is clicked. Left presses and releases pass through the PressShrink event filter first,
 * which moves the scale, and then reach the handlers here, which decide on the copy. Painting
 * sends the painter through the same helper, so the image shrinks while the widget keeps its size.
 */
#include "app/ui/components/copy_icon.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "app/ui/components/press_shrink.h"

namespace components {
namespace {

constexpr qreal imageSize = 18;
constexpr qreal roomOnTheLeft = 22.5;

}  // namespace

CopyIcon::CopyIcon(const QString& text, QWidget* parent)
    : QWidget(parent), text_(text), image_(QStringLiteral("assets/extra/copy.svg")),
      shrink_(new PressShrink(*this, 0.5)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

qreal CopyIcon::scale() const { return shrink_->scale(); }

QSize CopyIcon::sizeHint() const {
    return {static_cast<int>(std::ceil(roomOnTheLeft + imageSize)), static_cast<int>(imageSize)};
}

void CopyIcon::paintEvent(QPaintEvent*) {
    const int side = static_cast<int>(imageSize);
    const QPixmap pixmap = image_.pixmap({.width = side, .height = side}, devicePixelRatioF());
    if (pixmap.isNull()) return;
    const QRectF box(roomOnTheLeft, (height() - imageSize) / 2, imageSize, imageSize);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    shrink_->apply(painter, box);
    painter.drawPixmap(box, pixmap, pixmap.rect());
}

// Accepted, so that the release comes here too.
void CopyIcon::mousePressEvent(QMouseEvent* event) { event->setAccepted(event->button() == Qt::LeftButton); }

void CopyIcon::mouseReleaseEvent(QMouseEvent* event) {
    // The room on the left counts as part of the icon; a release outside the widget copies
    // nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        QGuiApplication::clipboard()->setText(text_);
    }
}

}  // namespace components

#include "moc_copy_icon.cpp"
