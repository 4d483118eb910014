#pragma once

#include <QColor>

namespace utils {

// A status colour made darker (lightness -0.2) or lighter (+0.25) for the
// text drawn on or beside it; hue, saturation and opacity stay.
QColor getColorForText(const QColor& color, bool darken);

}  // namespace utils
