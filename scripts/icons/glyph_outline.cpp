/*
 * Turns a table row into a glyph outline placed in the image's box. The constructor loads both
 * fonts and the name list once; outline() then looks up the glyph, fetches its path in font units
 * and maps it with one transform per source. Failures are thrown, so a returned path has ink.
 */
#include "scripts/icons/glyph_outline.h"

#include <QFile>
#include <QRegularExpression>
#include <QTransform>
#include <stdexcept>

namespace icon_glyphs {
namespace {

// Loaded at one pixel per font unit, so that outlines come in design units.
QRawFont designFont(const QString& file) {
    // The 16 is provisional: the units per em can be asked only of a loaded font.
    QRawFont font(file, 16, QFont::PreferNoHinting);
    if (!font.isValid()) throw std::runtime_error(file.toStdString() + ": not a font Qt can read");
    font.setPixelSize(font.unitsPerEm());
    return font;
}

// The icon font's stylesheet lists its icons as lines of `"name": hex,`.
QHash<QString, char32_t> readCodePoints(const QString& file) {
    QFile list(file);
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        throw std::runtime_error(file.toStdString() + ": cannot be read");
    }
    static const QRegularExpression entry(QLatin1String(R"re(^\s*"([a-z0-9_]+)":\s*([0-9a-fA-F]+),?\s*$)re"));
    QHash<QString, char32_t> codePoints;
    while (!list.atEnd()) {
        const QRegularExpressionMatch match = entry.match(QString::fromUtf8(list.readLine()));
        // A line with "add": e145, stores 0xE145 under add. Lines of another shape are skipped,
        // and a repeated name keeps its last value.
        if (match.hasMatch()) codePoints.insert(match.captured(1), match.captured(2).toUInt(nullptr, 16));
    }
    if (codePoints.isEmpty()) throw std::runtime_error(file.toStdString() + ": lists no icons");
    return codePoints;
}

QPainterPath designOutline(const QRawFont& font, const QString& text) {
    const QList<quint32> glyphs = font.glyphIndexesForString(text);
    // Several glyphs, or none, leave the path empty and end in the same error as a blank glyph
    // such as a space.
    const QPainterPath outline = glyphs.size() == 1 ? font.pathForGlyph(glyphs.front()) : QPainterPath();
    if (outline.isEmpty()) throw std::runtime_error("no glyph with ink for \"" + text.toStdString() + "\"");
    return outline;
}

}  // namespace

GlyphOutlines::GlyphOutlines(const QString& iconFontFile, const QString& iconCodePointsFile, const QString& interFile)
    : iconFont_(designFont(iconFontFile)),
      inter_(designFont(interFile)),
      iconCodePoints_(readCodePoints(iconCodePointsFile)) {}

QPainterPath GlyphOutlines::outline(const IconRow& row) const {
    // A box of 24 with padding 2 leaves 20; padding -2 gives 28, larger than the box.
    const double inner = row.box - 2 * row.padding;
    if (row.kind == SourceKind::iconFont) {
        const auto codePoint = iconCodePoints_.constFind(row.glyph);
        if (codePoint == iconCodePoints_.cend()) throw std::runtime_error("no icon named " + row.glyph.toStdString());
        const char32_t character = *codePoint;
        const double scale = inner / iconFont_.unitsPerEm();
        // The icons' design square runs from the ascent above the baseline
        // down to the baseline.
        return QTransform::fromTranslate(row.padding, row.padding + iconFont_.ascent() * scale)
            .scale(scale, scale)
            .map(designOutline(iconFont_, QString::fromUcs4(&character, 1)));
    }
    if (row.kind == SourceKind::inter) {
        const QPainterPath design = designOutline(inter_, row.glyph);
        const double scale = inner / inter_.capHeight();
        const QPointF inkCentre = design.boundingRect().center();
        // Read from the bottom up: the ink's centre moves to the origin, is scaled there, then
        // goes to the middle of the box.
        return QTransform::fromTranslate(row.box / 2.0, row.box / 2.0)
            .scale(scale, scale)
            .translate(-inkCentre.x(), -inkCentre.y())
            .map(design);
    }
    throw std::logic_error("a drawn image has no glyph");
}

}  // namespace icon_glyphs
