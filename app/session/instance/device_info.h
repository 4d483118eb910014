#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace corvala {

// Travels with every app instance; the main window leaves it empty and
// nothing reads it.
struct DeviceInfo {
    std::string preloadedId{};

    nlohmann::ordered_json toJson() const;
    static DeviceInfo fromJson(const nlohmann::ordered_json& json);

    friend bool operator==(const DeviceInfo&, const DeviceInfo&) = default;
};

}  // namespace corvala
