#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <optional>

namespace icons {

// How to draw an image. A colour paints every drawn pixel in it, keeping
// the image's own opacity. Width and height fix the drawn box, in logical
// pixels; the image fits inside it whole ("contain"), centred. Given one of
// them the other follows the viewBox's proportions; given neither the box is
// the file's own size.
struct SvgOptions {
    std::optional<QColor> color{};
    std::optional<int> width{};
    std::optional<int> height{};
};

// One SVG image by its asset path ("assets/ovt/x16x16/reload.svg"), loaded
// from the resources at ":/" + path. Screens draw images only through this
// class (or SvgIcon), never through QIcon(path). GUI thread only: drawn
// pixmaps are cached by path, colour, size and device pixel ratio.
class SvgGenImage {
public:
    explicit SvgGenImage(QString path) : path_(std::move(path)) {}

    const QString& path() const { return path_; }
    QString resourcePath() const { return QStringLiteral(":/") + path_; }

    // The box the options give, in logical pixels; empty for an image that
    // cannot be read.
    QSize size(const SvgOptions& options = {}) const;
    // The image drawn for a screen of the given device pixel ratio: a pixmap
    // of size() × dpr that carries that ratio. Null for an image that cannot
    // be read.
    QPixmap pixmap(const SvgOptions& options = {}, qreal devicePixelRatio = 1.0) const;
    // For buttons and menus: the pixmaps at 1x and 2x.
    QIcon icon(const SvgOptions& options = {}) const;

    friend bool operator==(const SvgGenImage&, const SvgGenImage&) = default;

private:
    QString path_;
};

}  // namespace icons
