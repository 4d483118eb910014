#pragma once

#include <QByteArray>
#include <QPainterPath>

namespace icon_glyphs {

// An SVG file of one outline: a square viewBox of `box` units and the outline
// as one path filled near-black (#101828, the screens' text colour), so that
// an untinted image reads as text and SvgGenImage can tint it. Coordinates
// are rounded to 1/100 of a unit; the same outline always gives the same bytes.
QByteArray svgDocument(const QPainterPath& outline, int box);

}  // namespace icon_glyphs
