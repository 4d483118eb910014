#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform::multiwindow {

// How the main window hands a child the way back: the server's socket path and
// the one-time ticket travel in the child's environment, never on its command
// line, which every local user can read.
inline constexpr char serverVariable[] = "CORVALA_WINDOW_SERVER";
inline constexpr char ticketVariable[] = "CORVALA_WINDOW_TICKET";

// What a child window's command line says: its id and its kind, nothing else.
struct ChildArguments {
    int windowId = 0;
    std::string kind;

    friend bool operator==(const ChildArguments&, const ChildArguments&) = default;

    // The arguments after the program name: a marker that is not read, the
    // window id in decimal and {"windowType": kind}.
    std::vector<std::string> toArguments() const;
    // Nothing when the arguments are not a child window's (the main window starts with none).
    static std::optional<ChildArguments> fromArguments(const std::vector<std::string>& arguments);
    std::string toString() const;
};

}  // namespace platform::multiwindow
