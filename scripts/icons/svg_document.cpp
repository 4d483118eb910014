/*
 * Writes an outline as the text of a small SVG file. pathData() walks the path's elements and
 * emits one command per move, line or curve, with point() and number() giving the shortest form of
 * each coordinate.
 */
#include "scripts/icons/svg_document.h"

#include <QString>
#include <cmath>

namespace icon_glyphs {
namespace {

QString number(double value) {
    const double rounded = std::round(value * 100) / 100;
    // A tiny negative such as -0.001 rounds to minus zero, which would print with its sign, so
    // zero is replaced. Trimming then turns 12.50 into 12.5 and 100.00 into 100; the point stops
    // it from eating the zeros before it.
    QString text = QString::number(rounded == 0 ? 0.0 : rounded, 'f', 2);
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text;
}

QString point(const QPointF& at) { return number(at.x()) + QLatin1Char(' ') + number(at.y()); }

// Glyph outlines are closed contours of lines and cubic curves (Qt turns the
// quadratic curves of TrueType into cubic ones).
QString pathData(const QPainterPath& outline) {
    QStringList commands;
    for (int index = 0; index < outline.elementCount(); ++index) {
        const QPainterPath::Element element = outline.elementAt(index);
        switch (element.type) {
            case QPainterPath::MoveToElement:
                // A new contour closes the one before it, and the Z after the loop closes the
                // last: two contours give M...ZM...Z.
                if (index > 0) commands << QStringLiteral("Z");
                commands << QLatin1Char('M') + point(element);
                break;
            case QPainterPath::LineToElement:
                commands << QLatin1Char('L') + point(element);
                break;
            case QPainterPath::CurveToElement:
                // Qt stores a cubic curve as three elements: first control point, second control
                // point, end point. All three are consumed here, hence the skip by two.
                commands << QLatin1Char('C') + point(element) + QLatin1Char(' ') + point(outline.elementAt(index + 1)) +
                                QLatin1Char(' ') + point(outline.elementAt(index + 2));
                index += 2;
                break;
            case QPainterPath::CurveToDataElement:
                break;
        }
    }
    commands << QStringLiteral("Z");
    return commands.join(QString());
}

}  // namespace

QByteArray svgDocument(const QPainterPath& outline, int box) {
    return QStringLiteral(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" viewBox=\"0 0 %1 %1\">\n"
               "  <path fill=\"#101828\" d=\"%2\"/>\n"
               "</svg>\n")
        .arg(box)
        .arg(pathData(outline))
        .toUtf8();
}

}  // namespace icon_glyphs
