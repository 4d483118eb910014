/*
 * Converts a window frame to and from JSON and to log text, refusing input that does not describe
 * a usable frame.
 */
#include "platform/multiwindow/window_frame.h"

#include <cmath>
#include <sstream>

#include "platform/multiwindow/window_error.h"

namespace platform::multiwindow {

using nlohmann::ordered_json;

namespace {

// Whole numbers count too: 800 and 800.0 read the same. JSON has no NaN, and the library writes
// one as null, which is refused here.
double number(const ordered_json& json, const char* key) {
    const auto it = json.find(key);
    if (it == json.end() || !it->is_number() || !std::isfinite(it->get<double>())) {
        throw WindowError(std::string("window frame lacks a number \"") + key + "\"");
    }
    return it->get<double>();
}

}  // namespace

ordered_json WindowFrame::toJson() const { return {{"x", x}, {"y", y}, {"width", width}, {"height", height}}; }

WindowFrame WindowFrame::fromJson(const ordered_json& json) {
    if (!json.is_object()) throw WindowError("window frame is not a JSON object");
    WindowFrame frame{number(json, "x"), number(json, "y"), number(json, "width"), number(json, "height")};
    // Only the size is checked, since a position may be negative on a screen left of or above the
    // primary one.
    if (frame.width < 0 || frame.height < 0) throw WindowError("window frame has a negative size");
    return frame;
}

std::string WindowFrame::toString() const {
    std::ostringstream text;
    text << "WindowFrame(x: " << x << ", y: " << y << ", width: " << width << ", height: " << height << ")";
    return text.str();
}

}  // namespace platform::multiwindow
