/*
 * Works out the window kind from the start arguments, falling back to the main window at each
 * failed check.
 */
#include "app/session/instance/window_type.h"

#include <nlohmann/json.hpp>

namespace corvala {

WindowType detectWindowType(const std::vector<std::string>& arguments) {
    if (arguments.size() < 3) return WindowType::main;
    // The false turns exceptions off: malformed text gives a discarded value, which is_object()
    // rejects.
    const auto json = nlohmann::ordered_json::parse(arguments[2], nullptr, false);
    if (!json.is_object()) return WindowType::main;
    const auto kind = json.find("windowType");
    if (kind == json.end() || !kind->is_string()) return WindowType::main;
    return windowTypeTable.fromName(kind->get_ref<const std::string&>()).value_or(WindowType::main);
}

}  // namespace corvala
