#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace store {
class Box;
}

namespace corvala {

// The two stored settings that the start-up reads straight from the
// "settings" box. Values of another type read as absent.
std::optional<std::string> storedLang(const store::Box& settings);
std::optional<std::int64_t> storedLogLevel(const store::Box& settings);

}  // namespace corvala
