#pragma once

// What travels between the windows, without Qt: a child's command line, the
// frames of a connection and the messages they carry, window frames, and the
// facility's one error family.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/error.h"

namespace platform::multiwindow {

// The one error family of the multi-window facility: a window that cannot be
// started or reached, a call that failed in the other window, a message that
// breaks the protocol.
class WindowError : public platform::Error {
public:
    using platform::Error::Error;
};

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

// A chat window's request carries the whole chat history, so frames may be
// large; the cap only stops a broken peer from making us allocate without end.
inline constexpr std::size_t maxFrameBytes = 64 * 1024 * 1024;

// A frame is the payload's length as four bytes, most significant first,
// followed by the payload. Throws WindowError when the payload exceeds maxFrameBytes.
std::string encodeFrame(std::string_view payload);

// Cuts a byte stream back into the payloads of its frames.
class FrameDecoder {
public:
    explicit FrameDecoder(std::size_t limit = maxFrameBytes) : limit_(limit) {}

    void setLimit(std::size_t limit) { limit_ = limit; }
    void append(std::string_view bytes);
    // The next whole payload, or nothing until more bytes arrive. Throws
    // WindowError when a frame announces more than the limit.
    std::optional<std::string> next();

private:
    std::string buffer_;
    std::size_t offset_ = 0;
    std::size_t limit_;
};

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
