/*
 * Translates the four protocol messages to JSON text and back. The JSON carries no type tag:
 * decodeMessage() tells a message by the keys it holds and passes it to the matching fromJson().
 * That checks the fields with the helpers below and throws WindowError when one is missing or has
 * the wrong type. The toString() texts are meant for logs, so they hide the ticket and give only
 * the size of requests, arguments and results.
 */
#include "platform/multiwindow/message.h"

#include "platform/multiwindow/window_error.h"

namespace platform::multiwindow {

using nlohmann::ordered_json;

namespace {

// The result refers into the given object and is valid only as long as that object is.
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
    // The parser stores a whole number without a sign as unsigned, so -1, 1.0 and "1" are all
    // refused.
    if (!value.is_number_unsigned()) throw WindowError("\"id\" is not a call number");
    return value.get<std::uint64_t>();
}

// Message texts may hold tokens and chat text: logs get their size only.
std::string sizeOf(const std::string& text) { return "<" + std::to_string(text.size()) + " bytes>"; }

}  // namespace

ordered_json Hello::toJson() const { return {{"windowId", windowId}, {"ticket", ticket}}; }

Hello Hello::fromJson(const ordered_json& json) {
    const auto& id = field(json, "windowId");
    // The range is checked in 64 bits before the value is narrowed to int; otherwise 4294967297
    // would become window 1. A number too large for a signed 64-bit integer turns negative here
    // and is refused as well.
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
    // The app channel is the default and is not written; a call without the key reads back as an
    // app call.
    if (channel == Channel::window) json["channel"] = "window";
    json["method"] = method;
    json["arg"] = arg;
    return json;
}

Call Call::fromJson(const ordered_json& json) {
    Call call;
    call.id = idField(json);
    if (const auto it = json.find("channel"); it != json.end()) {
        // "window" is the only value accepted, so even a spelled-out "app" is refused.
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
    // Qualified, because the member toString() hides the free function of the same name.
    return "Call(id: " + std::to_string(id) + ", channel: " + multiwindow::toString(channel) + ", method: " + method +
           ", arg: " + sizeOf(arg) + ")";
}

ordered_json Reply::toJson() const {
    ordered_json json{{"id", id}};
    // An error takes the place of the result, so one of the two keys is written, as fromJson()
    // demands.
    if (error) {
        json["error"] = *error;
    } else {
        json["result"] = result;
    }
    return json;
}

Reply Reply::fromJson(const ordered_json& json) {
    Reply reply;
    reply.id = idField(json);
    const bool hasError = json.contains("error");
    // The two sides are equal when both keys are present or both are missing. A method that
    // returns nothing must therefore still send "result" with null.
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
    return std::visit([](const auto& record) { return record.toJson().dump(); }, message);
}

Message decodeMessage(std::string_view text) {
    ordered_json json;
    try {
        // Parse errors are turned into WindowError, the type that the socket's read loop catches.
        json = ordered_json::parse(text);
    } catch (const nlohmann::json::exception& error) {
        throw WindowError(std::string("message is not JSON: ") + error.what());
    }
    if (!json.is_object()) throw WindowError("message is not a JSON object");
    // The order decides when keys are mixed: an object with both "method" and "result" is read as
    // a Call. A Hello or Welcome as written by toJson() has none of the keys tested before its
    // own.
    if (json.contains("method")) return Call::fromJson(json);
    if (json.contains("result") || json.contains("error")) return Reply::fromJson(json);
    if (json.contains("ticket")) return Hello::fromJson(json);
    if (json.contains("request")) return Welcome::fromJson(json);
    throw WindowError("unknown message");
}

}  // namespace platform::multiwindow
