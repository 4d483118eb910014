#pragma once

namespace corvala {

// A window's size in logical pixels.
struct WindowSize {
    double width = 0;
    double height = 0;

    friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

}  // namespace corvala
