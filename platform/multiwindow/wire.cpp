/*
 * Turns the records that windows exchange into bytes and back. On the way out encodeMessage makes
 * JSON text and encodeFrame puts its length in front; on the way in FrameDecoder collects bytes
 * until a frame is whole and decodeMessage builds the record. Messages carry no type tag: the keys
 * present decide the type, so key names and the order of those tests belong to the protocol. Peer
 * input that breaks it throws WindowError, while unusable command-line arguments give nullopt.
 */
#include "platform/multiwindow/wire.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <sstream>

namespace platform::multiwindow {

namespace {

constexpr char marker[] = "--child-window";

}  // namespace

std::vector<std::string> ChildArguments::toArguments() const {
    // Id 3 and kind chat give --child-window, 3 and {"windowType":"chat"}.
    return {marker, std::to_string(windowId), nlohmann::ordered_json{{"windowType", kind}}.dump()};
}

std::optional<ChildArguments> ChildArguments::fromArguments(const std::vector<std::string>& arguments) {
    if (arguments.size() < 3) return std::nullopt;
    const std::string& idText = arguments[1];
    int windowId = 0;
    const auto [end, error] = std::from_chars(idText.data(), idText.data() + idText.size(), windowId);
    // from_chars stops at the first character that is no digit, so the end is checked as well: 12x
    // would otherwise pass as 12. A number too large for int sets the error.
    if (error != std::errc() || end != idText.data() + idText.size() || windowId <= 0) return std::nullopt;

    // With exceptions switched off, bad JSON gives a discarded value, which fails the object test
    // below.
    const auto json = nlohmann::ordered_json::parse(arguments[2], nullptr, false);
    if (!json.is_object()) return std::nullopt;
    const auto kind = json.find("windowType");
    if (kind == json.end() || !kind->is_string() || kind->get<std::string>().empty()) return std::nullopt;
    return ChildArguments{windowId, kind->get<std::string>()};
}

std::string ChildArguments::toString() const {
    return "ChildArguments(windowId: " + std::to_string(windowId) + ", kind: " + kind + ")";
}

namespace {

constexpr std::size_t headerBytes = 4;

}  // namespace

std::string encodeFrame(std::string_view payload) {
    if (payload.size() > maxFrameBytes) {
        throw WindowError("message of " + std::to_string(payload.size()) + " bytes exceeds the limit of " +
                          std::to_string(maxFrameBytes));
    }
    // Keeps the value only while maxFrameBytes itself fits in 32 bits.
    const auto length = static_cast<std::uint32_t>(payload.size());
    std::string frame;
    frame.reserve(headerBytes + payload.size());
    // Writes the highest byte first: a length of 300 becomes 00 00 01 2c.
    for (int shift = 24; shift >= 0; shift -= 8) frame.push_back(static_cast<char>((length >> shift) & 0xff));
    frame.append(payload);
    return frame;
}

void FrameDecoder::append(std::string_view bytes) {
    // Drop consumed bytes once they make up most of the buffer, so a long-lived
    // connection does not keep every frame it ever received.
    if (offset_ > 0 && offset_ >= buffer_.size() / 2) {
        buffer_.erase(0, offset_);
        offset_ = 0;
    }
    buffer_.append(bytes);
}

// Returns one payload for each call. A single append may complete several frames, so callers
// repeat until nullopt; an empty payload is still a frame.
std::optional<std::string> FrameDecoder::next() {
    // offset_ never passes the end of the buffer, so this subtraction cannot wrap.
    if (buffer_.size() - offset_ < headerBytes) return std::nullopt;
    std::size_t length = 0;
    for (std::size_t i = 0; i < headerBytes; ++i) {
        // Without the cast, a byte of 0x80 or more would be negative where char is signed and
        // would spoil the length.
        length = (length << 8) | static_cast<unsigned char>(buffer_[offset_ + i]);
    }
    // Judged from the header alone, before the payload is awaited. The offset does not move, so a
    // later call meets the same header again.
    if (length > limit_) {
        throw WindowError("peer announced a message of " + std::to_string(length) + " bytes, over the limit of " +
                          std::to_string(limit_));
    }
    // Nothing is consumed for a partial frame; the next call reads its header anew.
    if (buffer_.size() - offset_ - headerBytes < length) return std::nullopt;
    std::string payload = buffer_.substr(offset_ + headerBytes, length);
    offset_ += headerBytes + length;
    return payload;
}

using nlohmann::ordered_json;

namespace {

double number(const ordered_json& json, const char* key) {
    const auto it = json.find(key);
    if (it == json.end() || !it->is_number() || !std::isfinite(it->get<double>())) {
        throw WindowError(std::string("window frame lacks a number \"") + key + "\"");
    }
    return it->get<double>();
}

}  // namespace

ordered_json WindowFrame::toJson() const { return {{"x", x}, {"y", y}, {"width", width}, {"height", height}}; }

WindowFrame WindowFrame::fromJson(const ordered_json& json) {
    if (!json.is_object()) throw WindowError("window frame is not a JSON object");
    // Braces evaluate from left to right, so the error names the first bad key in this order.
    WindowFrame frame{number(json, "x"), number(json, "y"), number(json, "width"), number(json, "height")};
    if (frame.width < 0 || frame.height < 0) throw WindowError("window frame has a negative size");
    return frame;
}

std::string WindowFrame::toString() const {
    std::ostringstream text;
    text << "WindowFrame(x: " << x << ", y: " << y << ", width: " << width << ", height: " << height << ")";
    return text.str();
}

namespace {

// The result refers into the given JSON and must not outlive it.
const ordered_json& field(const ordered_json& json, const char* key) {
    const auto it = json.find(key);
    if (it == json.end()) throw WindowError(std::string("message lacks \"") + key + "\"");
    return *it;
}

std::string textField(const ordered_json& json, const char* key) {
    const auto& value = field(json, key);
    if (!value.is_string()) throw WindowError(std::string("\"") + key + "\" is not a text");
    return value.get<std::string>();
}

std::uint64_t idField(const ordered_json& json) {
    const auto& value = field(json, "id");
    // The parser stores whole numbers from zero up as unsigned, so -1 and 1.0 are both refused.
    if (!value.is_number_unsigned()) throw WindowError("\"id\" is not a call number");
    return value.get<std::uint64_t>();
}

// Message texts may hold tokens and chat text: logs get their size only.
std::string sizeOf(const std::string& text) { return "<" + std::to_string(text.size()) + " bytes>"; }

}  // namespace

ordered_json Hello::toJson() const { return {{"windowId", windowId}, {"ticket", ticket}}; }

Hello Hello::fromJson(const ordered_json& json) {
    const auto& id = field(json, "windowId");
    // Read as 64 bits so that the range test comes before narrowing to int. An unsigned value too
    // large even for that turns negative and is refused too.
    if (!id.is_number_integer() || id.get<std::int64_t>() <= 0 || id.get<std::int64_t>() > INT32_MAX) {
        throw WindowError("\"windowId\" is not a child window id");
    }
    return {id.get<int>(), textField(json, "ticket")};
}

std::string Hello::toString() const {
    return "Hello(windowId: " + std::to_string(windowId) + ", ticket: <hidden>)";
}

ordered_json Welcome::toJson() const { return {{"request", request}}; }

Welcome Welcome::fromJson(const ordered_json& json) { return {textField(json, "request")}; }

std::string Welcome::toString() const { return "Welcome(request: " + sizeOf(request) + ")"; }

std::string toString(Channel channel) { return channel == Channel::app ? "Channel.app" : "Channel.window"; }

ordered_json Call::toJson() const {
    ordered_json json{{"id", id}};
    // Only window control names its channel; an app call goes without the key, and fromJson then
    // leaves the default in place.
    if (channel == Channel::window) json["channel"] = "window";
    json["method"] = method;
    json["arg"] = arg;
    return json;
}

Call Call::fromJson(const ordered_json& json) {
    Call call;
    call.id = idField(json);
    if (const auto it = json.find("channel"); it != json.end()) {
        // A value that is not a string also differs from "window" and is refused.
        if (*it != "window") throw WindowError("unknown channel " + it->dump());
        call.channel = Channel::window;
    }
    call.method = textField(json, "method");
    if (call.method.empty()) throw WindowError("\"method\" is empty");
    // A method without an argument may send none or null; any other non-text is refused.
    if (const auto it = json.find("arg"); it != json.end() && !it->is_null()) call.arg = textField(json, "arg");
    return call;
}

std::string Call::toString() const {
    return "Call(id: " + std::to_string(id) + ", channel: " + multiwindow::toString(channel) + ", method: " + method +
           ", arg: " + sizeOf(arg) + ")";
}

ordered_json Reply::toJson() const {
    ordered_json json{{"id", id}};
    if (error) {
        json["error"] = *error;
    } else {
        // Written even when null, because the reader demands one of the two keys.
        json["result"] = result;
    }
    return json;
}

Reply Reply::fromJson(const ordered_json& json) {
    Reply reply;
    reply.id = idField(json);
    const bool hasError = json.contains("error");
    // Equal answers mean both keys or neither. Only presence counts, so a null result is a valid
    // reply.
    if (hasError == json.contains("result")) throw WindowError("a reply holds either \"result\" or \"error\"");
    if (hasError) {
        reply.error = textField(json, "error");
    } else {
        reply.result = json.at("result");
    }
    return reply;
}

std::string Reply::toString() const {
    return "Reply(id: " + std::to_string(id) + (error ? ", error: " + *error : ", result: " + sizeOf(result.dump())) +
           ")";
}

std::string encodeMessage(const Message& message) {
    // Texts must be valid UTF-8, as dump throws on anything else.
    return std::visit([](const auto& record) { return record.toJson().dump(); }, message);
}

Message decodeMessage(std::string_view text) {
    ordered_json json;
    try {
        json = ordered_json::parse(text);
    } catch (const nlohmann::json::exception& error) {
        // Rethrown as WindowError, so callers meet one error type for bad JSON and for a broken
        // protocol.
        throw WindowError(std::string("message is not JSON: ") + error.what());
    }
    if (!json.is_object()) throw WindowError("message is not a JSON object");
    // The first match wins: a message with both "method" and "result" is read as a Call.
    if (json.contains("method")) return Call::fromJson(json);
    if (json.contains("result") || json.contains("error")) return Reply::fromJson(json);
    if (json.contains("ticket")) return Hello::fromJson(json);
    if (json.contains("request")) return Welcome::fromJson(json);
    throw WindowError("unknown message");
}

}  // namespace platform::multiwindow
