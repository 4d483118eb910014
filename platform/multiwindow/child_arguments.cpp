/*
 * Writes a child window's id and kind as command-line arguments and reads them back. Reading
 * answers bad input with nothing instead of throwing.
 */
#include "platform/multiwindow/child_arguments.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace platform::multiwindow {

namespace {

constexpr char marker[] = "--child-window";

}  // namespace

std::vector<std::string> ChildArguments::toArguments() const {
    return {marker, std::to_string(windowId), nlohmann::ordered_json{{"windowType", kind}}.dump()};
}

std::optional<ChildArguments> ChildArguments::fromArguments(const std::vector<std::string>& arguments) {
    if (arguments.size() < 3) return std::nullopt;
    const std::string& idText = arguments[1];
    int windowId = 0;
    const auto [end, error] = std::from_chars(idText.data(), idText.data() + idText.size(), windowId);
    // from_chars stops at the first character that is no digit, so the end check is what refuses
    // "12x". Empty or overflowing text sets the error, and 0 is refused because it is the main
    // window's id.
    if (error != std::errc() || end != idText.data() + idText.size() || windowId <= 0) return std::nullopt;

    // With exceptions off, bad JSON yields a discarded value, which the object check below
    // refuses.
    const auto json = nlohmann::ordered_json::parse(arguments[2], nullptr, false);
    if (!json.is_object()) return std::nullopt;
    const auto kind = json.find("windowType");
    if (kind == json.end() || !kind->is_string() || kind->get<std::string>().empty()) return std::nullopt;
    return ChildArguments{windowId, kind->get<std::string>()};
}

std::string ChildArguments::toString() const {
    return "ChildArguments(windowId: " + std::to_string(windowId) + ", kind: " + kind + ")";
}

}  // namespace platform::multiwindow
