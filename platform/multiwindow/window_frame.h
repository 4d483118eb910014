#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace platform::multiwindow {

// Position and size of a window in logical pixels.
struct WindowFrame {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    friend bool operator==(const WindowFrame&, const WindowFrame&) = default;
    nlohmann::ordered_json toJson() const;
    // Throws WindowError unless all four are finite numbers and the size is not negative.
    static WindowFrame fromJson(const nlohmann::ordered_json& json);
    std::string toString() const;
};

}  // namespace platform::multiwindow
