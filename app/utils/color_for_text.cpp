/*
 * Shifts a colour's lightness in HSL and converts the result back to RGB.
 */
#include "app/utils/color_for_text.h"

#include <algorithm>

namespace utils {

QColor getColorForText(const QColor& color, bool darken) {
    float hue = 0;
    float saturation = 0;
    float lightness = 0;
    float alpha = 0;
    color.toHsl().getHslF(&hue, &saturation, &lightness, &alpha);
    // Clamped to the range fromHslF() accepts: 0.9 made lighter gives 1.0, not 1.15.
    lightness = std::clamp(lightness + (darken ? -0.2f : 0.25f), 0.0f, 1.0f);
    return QColor::fromHslF(hue, saturation, lightness, alpha).toRgb();
}

}  // namespace utils
