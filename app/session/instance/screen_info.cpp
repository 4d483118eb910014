#include "app/session/instance/screen_info.h"

#include <nlohmann/json.hpp>

namespace corvala {

std::string realText(double value) {
    // JSON's number form is the shortest that reads back the same and keeps
    // ".0" on whole numbers.
    return nlohmann::json(value).dump();
}

}  // namespace corvala
