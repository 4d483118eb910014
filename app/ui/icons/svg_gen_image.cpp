/*
 * Draws SVG resources into pixmaps for a given box, colour and device pixel ratio. A request goes
 * from size(), which settles the box, to Qt's shared pixmap cache, and only on a miss to the
 * parsed renderer kept for that path. An unreadable file shows up as an empty size, which pixmap()
 * turns into a null pixmap.
 */
#include "app/ui/icons/svg_gen_image.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>
#include <cmath>
#include <memory>

namespace icons {
namespace {

// Parsed once per path; a file that cannot be read stays invalid.
QSvgRenderer& rendererFor(const QString& resourcePath) {
    // Entries stay for the life of the process. The pointer keeps each renderer at a fixed
    // address, so references handed out survive the table's growth.
    static QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
    auto& renderer = renderers[resourcePath];
    if (!renderer) renderer = std::make_shared<QSvgRenderer>(resourcePath);
    return *renderer;
}

QSizeF viewBoxSize(QSvgRenderer& renderer) {
    // An empty viewBox has no proportions to divide by, so the default size stands in.
    const QSizeF box = renderer.viewBoxF().size();
    return box.isEmpty() ? QSizeF(renderer.defaultSize()) : box;
}

// The largest rectangle of the image's proportions inside `box`, centred.
QRectF containedIn(const QRectF& box, const QSizeF& image) {
    // A 24x12 image in a 48x48 box becomes 48x24 with its corner at (0, 12).
    const QSizeF fitted = image.scaled(box.size(), Qt::KeepAspectRatio);
    return QRectF(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
}

// Takes the resolved size, so different options that give the same box share one pixmap. The
// colour's alpha is part of the key.
QString cacheKey(const QString& path, const SvgOptions& options, QSize size, qreal devicePixelRatio) {
    return QStringLiteral("svg|%1|%2|%3x%4|%5")
        .arg(path, options.color ? options.color->name(QColor::HexArgb) : QStringLiteral("-"))
        .arg(size.width())
        .arg(size.height())
        .arg(devicePixelRatio);
}

}  // namespace

QSize SvgGenImage::size(const SvgOptions& options) const {
    QSvgRenderer& renderer = rendererFor(resourcePath());
    if (!renderer.isValid()) return {};
    const QSizeF box = viewBoxSize(renderer);
    if (options.width && options.height) return {*options.width, *options.height};
    // A 24x12 viewBox at height 16 gives 16 * 24 / 12 = 32 wide.
    if (options.height) return {qRound(*options.height * box.width() / box.height()), *options.height};
    if (options.width) return {*options.width, qRound(*options.width * box.height() / box.width())};
    return renderer.defaultSize();
}

QPixmap SvgGenImage::pixmap(const SvgOptions& options, qreal devicePixelRatio) const {
    const QSize logical = size(options);
    // Also stops a requested side of zero or less.
    if (logical.isEmpty()) return {};
    const QString key = cacheKey(path_, options, logical, devicePixelRatio);
    QPixmap drawn;
    if (QPixmapCache::find(key, &drawn)) return drawn;

    QSvgRenderer& renderer = rendererFor(resourcePath());
    // Rounded up so that a fractional ratio loses no edge: 15 at 1.5 is 22.5, hence 23 pixels.
    QImage image(std::ceil(logical.width() * devicePixelRatio), std::ceil(logical.height() * devicePixelRatio),
                 QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the tinting below depends on their alpha.
    image.fill(Qt::transparent);
    {
        // The painter must end before the image is moved away, hence the inner block.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, containedIn(QRectF(image.rect()), viewBoxSize(renderer)));
        if (options.color) {
            // Keeps the alpha already drawn and replaces the colour, so smooth edges stay smooth;
            // the fill's own alpha multiplies in.
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(image.rect(), *options.color);
        }
    }
    drawn = QPixmap::fromImage(std::move(image));
    drawn.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, drawn);
    return drawn;
}

QIcon SvgGenImage::icon(const SvgOptions& options) const {
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0}) icon.addPixmap(pixmap(options, ratio));
    return icon;
}

}  // namespace icons
