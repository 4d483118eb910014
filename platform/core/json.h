#pragma once

#include <nlohmann/json.hpp>

namespace platform {

// Every JSON of the program, records and wire payloads alike: it keeps the key
// order and tells 3 from 3.0, which the peers' forms rely on.
using Json = nlohmann::ordered_json;

}  // namespace platform
