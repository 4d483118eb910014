#pragma once

#include <QHash>
#include <QPainterPath>
#include <QRawFont>
#include <QString>

#include "scripts/icons/icon_table.h"

namespace icon_glyphs {

// The outlines of the two glyph sources, placed in an image's box (y down,
// the box's corner at the origin):
// - an icon glyph: the font's design square scaled to the box less the
//   padding on each side, centred; a negative padding crops the margin the
//   icons are drawn with, for images smaller than the icons' design;
// - an Inter glyph: scaled so that the font's cap height (the height of its
//   digits) is the box less the padding on each side, its ink centred both
//   ways, so that keypad keys line up whatever their side bearings.
// Outlines are unhinted design outlines. GUI thread; needs a QGuiApplication.
class GlyphOutlines {
public:
    // Throws std::runtime_error when a font or the code point list cannot be read.
    GlyphOutlines(const QString& iconFontFile, const QString& iconCodePointsFile, const QString& interFile);

    // Throws std::runtime_error for an unknown icon name or a glyph without ink.
    QPainterPath outline(const IconRow& row) const;

private:
    QRawFont iconFont_;
    QRawFont inter_;
    QHash<QString, char32_t> iconCodePoints_;
};

}  // namespace icon_glyphs
