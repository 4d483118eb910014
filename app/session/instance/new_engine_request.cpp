/*
 * Turns a child window's start request into JSON text and back. When writing, toText splices the
 * argument's text in beside the parent and kind that toJson made. When reading,
 * readEngineRequestFrame checks the kind and builds the parent, while fromText cuts the argument
 * out if the text begins as toText writes it and otherwise parses the whole through fromJson. Both
 * directions refuse the main kind.
 */
#include "app/session/instance/new_engine_request.h"

#include <stdexcept>

#include "app/core/models/record_forms.h"
#include "app/session/instance/app_instance.h"

namespace corvala {
namespace {

void requireChildKind(WindowType windowType) {
    if (windowType == WindowType::main) throw std::invalid_argument("wrong window type");
}

// The request's kind and parent, checked; the argument comes separately.
NewEngineRequest readEngineRequestFrame(const Json& json, std::string argJson = {}) {
    const JsonFields fields(json, "NewEngineRequest");
    const auto windowType = fields.enumeration<WindowType>("windowType");
    requireChildKind(windowType);
    const auto parent = json.find("parent");
    if (parent == json.end() || !parent->is_object()) {
        throw RecordJsonError("NewEngineRequest", "parent", "must be an object");
    }
    return {.argJson = std::move(argJson), .parent = AppInstance::fromJson(*parent), .windowType = windowType};
}

// One past the end of the JSON value that starts at `at`: the first comma or
// closing bracket outside strings and nested values. The value itself is
// checked by whoever reads it.
std::size_t endOfJsonValue(std::string_view text, std::size_t at) {
    // Counts the brackets opened inside the value. In {"a":[1,2]},"parent" the comma after 1 is
    // met at depth 2 and passed over, while the one after the closing brace is met at depth 0 and
    // ends the value.
    int depth = 0;
    bool inString = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (inString) {
            // Steps over the escaped character, so that \" does not end the string.
            if (c == '\\') ++at;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (depth == 0) return at;
            --depth;
        } else if (c == ',' && depth == 0) {
            return at;
        }
    }
    return at;
}

}  // namespace

Json NewEngineRequest::toJson(const Json& arg, const AppInstance& parent, WindowType windowType) {
    requireChildKind(windowType);
    Json parentJson = parent.toJson();
    // Blanks the tokens in this JSON copy only; the parent instance keeps its own. A session that
    // is not an object is left as it is.
    if (auto& authData = parentJson["authData"]; authData.is_object()) {
        authData["token"] = nullptr;
        authData["refresh_token"] = nullptr;
    }
    return {{"arg", arg}, {"parent", std::move(parentJson)}, {"windowType", enumJson(windowType)}};
}

std::string NewEngineRequest::toText(std::string_view argJson, const AppInstance& parent, WindowType windowType) {
    // Null takes the argument's place because only the parent and the kind are read from the
    // result.
    const Json rest = toJson(nullptr, parent, windowType);
    return R"({"arg":)" + std::string(argJson) + R"(,"parent":)" + rest["parent"].dump() + R"(,"windowType":)" +
           rest["windowType"].dump() + "}";
}

NewEngineRequest NewEngineRequest::fromJson(const Json& json) {
    NewEngineRequest request = readEngineRequestFrame(json);
    if (!json.contains("arg")) throw RecordJsonError("NewEngineRequest", "arg", "is missing");
    request.argJson = json.at("arg").dump();
    return request;
}

NewEngineRequest NewEngineRequest::fromText(std::string_view text) {
    constexpr std::string_view head = R"({"arg":)";
    if (text.starts_with(head)) {
        const std::size_t end = endOfJsonValue(text, head.size());
        if (end < text.size() && (text[end] == ',' || text[end] == '}')) {
            // With {"arg":[1,2],"parent":... the value runs from 7 to 12 and the rest starts at
            // 13, past the comma, which would not parse right after the new opening brace.
            const std::size_t restFrom = text[end] == ',' ? end + 1 : end;
            const Json rest = Json::parse("{" + std::string(text.substr(restFrom)));
            return readEngineRequestFrame(rest, std::string(text.substr(head.size(), end - head.size())));
        }
    }
    return fromJson(Json::parse(text));
}

}  // namespace corvala
