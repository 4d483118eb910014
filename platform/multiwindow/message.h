#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace platform::multiwindow {

// The first message of a child window: which window it is and the one-time
// ticket it was started with.
struct Hello {
    int windowId = 0;
    std::string ticket;

    friend bool operator==(const Hello&, const Hello&) = default;
    nlohmann::ordered_json toJson() const;
    static Hello fromJson(const nlohmann::ordered_json& json);
    std::string toString() const;
};

// The main window's answer to a valid Hello: the window's creation request.
struct Welcome {
    std::string request;

    friend bool operator==(const Welcome&, const Welcome&) = default;
    nlohmann::ordered_json toJson() const;
    static Welcome fromJson(const nlohmann::ordered_json& json);
    std::string toString() const;
};

// Whose handler serves a call: the app's methods, or the facility's own
// window control, which only the main window sends.
enum class Channel { app, window };

std::string toString(Channel channel);

// The methods of the window-control channel.
namespace controls {
inline constexpr char setFrame[] = "setFrame";
inline constexpr char center[] = "center";
inline constexpr char setTitle[] = "setTitle";
inline constexpr char show[] = "show";
inline constexpr char focus[] = "focus";
inline constexpr char destroy[] = "destroy";
}  // namespace controls

struct Call {
    std::uint64_t id = 0;
    Channel channel = Channel::app;
    std::string method;
    std::string arg;

    friend bool operator==(const Call&, const Call&) = default;
    nlohmann::ordered_json toJson() const;
    static Call fromJson(const nlohmann::ordered_json& json);
    std::string toString() const;
};

struct Reply {
    std::uint64_t id = 0;
    nlohmann::ordered_json result;     // null when the method returns nothing
    std::optional<std::string> error;  // set when the call failed

    friend bool operator==(const Reply&, const Reply&) = default;
    nlohmann::ordered_json toJson() const;
    static Reply fromJson(const nlohmann::ordered_json& json);
    std::string toString() const;
};

using Message = std::variant<Hello, Welcome, Call, Reply>;

std::string encodeMessage(const Message& message);
// Throws WindowError when the text is not one of the four messages.
Message decodeMessage(std::string_view text);

}  // namespace platform::multiwindow
