#pragma once

#include <string>

namespace corvala {

// The screen the main window starts on: its frame in device pixels and the
// scale factor between device and logical pixels.
struct ScreenInfo {
    double frameWidth = 0;
    double frameHeight = 0;
    double scaleFactor = 1;

    // Three quarters of the screen's logical height: the window height of a
    // signed-in user.
    double minWindowHeight() const { return frameHeight / scaleFactor * 3 / 4; }

    friend bool operator==(const ScreenInfo&, const ScreenInfo&) = default;
};

// A real number as the start lines write it: 1080.0, 1.25.
std::string realText(double value);

}  // namespace corvala
