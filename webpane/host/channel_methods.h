#pragma once

// The methods of the browser plugin's channels: one row each, with its wire
// name and the forms of its argument and its answer. This table is the only
// place a method's or a channel's name is written: the browser controller
// (webpane/webview.h) calls through a row, the plugin serves rows through a
// ChannelDispatch (webpane/host/channel_dispatch.h). A form that cannot read
// an argument throws std::invalid_argument, one that cannot read an answer
// platform::Error; both name the method. Any thread.

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/error.h"
#include "platform/core/json.h"
#include "platform/core/method_row.h"

namespace webpane::channel {

using platform::Json;

// The plugin's own channel, which makes browsers and ends them all.
inline constexpr std::string_view global = "webpane";
// Each browser's methods; its events go on the same name followed by "/events".
inline std::string ofBrowser(std::int64_t id) { return std::string(global) + "/" + std::to_string(id); }
inline std::string eventsOf(std::int64_t id) { return ofBrowser(id) + "/events"; }

// What a method without an argument takes, and one without an answer answers.
struct Nothing {};

// What createBrowser takes by name.
struct BrowserArguments {
    std::string startUrl;  // or the HTML text, with isHTML
    std::string webMessageFunction;
    bool isHTML = false;
    std::string token;
    std::string accessToken;
    // The origins whose pages may post messages to the app.
    std::vector<std::string> allowedOrigins;
    // A page of another site, kept apart from the PBX's cookies and cache.
    bool ownProfile = false;
};

namespace form {

[[noreturn]] inline void refuseArg(std::string_view method, std::string_view problem) {
    throw std::invalid_argument(std::string(method).append(problem));
}

// Null; what a peer sends instead is not read.
struct None {
    using Value = Nothing;
    static Json toArg(const Value&) { return nullptr; }
    static Json toAnswer(const Value&) { return nullptr; }
    static Value fromArg(const Json&, std::string_view) { return {}; }
    static Value fromAnswer(const Json&, std::string_view) { return {}; }
};

struct Text {
    using Value = std::string;
    static Json toArg(const Value& value) { return value; }
    static Value fromArg(const Json& json, std::string_view method) {
        if (!json.is_string()) refuseArg(method, " takes a text");
        return json.get<std::string>();
    }
};

struct Flag {
    using Value = bool;
    static Json toArg(Value value) { return value; }
    static Value fromArg(const Json& json, std::string_view method) {
        if (!json.is_boolean()) refuseArg(method, " takes a bool");
        return json.get<bool>();
    }
};

// Two whole pixels: a width and a height, or x and y.
struct Pixels {
    using Value = std::array<std::int64_t, 2>;
    static Json toArg(const Value& value) { return Json::array({value[0], value[1]}); }
    static Value fromArg(const Json& json, std::string_view method) {
        if (!json.is_array() || json.size() != 2 || !json[0].is_number_integer() || !json[1].is_number_integer()) {
            refuseArg(method, " takes two whole pixels");
        }
        return {json[0].get<std::int64_t>(), json[1].get<std::int64_t>()};
    }
};

// A browser's or a texture's id; no answer counts as 0.
struct Id {
    using Value = std::int64_t;
    static Json toAnswer(Value value) { return value; }
    static Value fromAnswer(const Json& json, std::string_view method) {
        if (json.is_null()) return 0;
        if (!json.is_number_integer()) throw platform::Error(std::string(method) + " answered with no id");
        return json.get<std::int64_t>();
    }
};

struct Start {
    using Value = BrowserArguments;
    static Json toArg(const Value& start) {
        Json arguments = Json::object({
            {"startUrl", start.startUrl},
            {"webMessageFunction", start.webMessageFunction},
            {"isHTML", start.isHTML},
            {"token", start.token},
            {"accessToken", start.accessToken},
            {"allowedOrigins", start.allowedOrigins},
        });
        if (start.ownProfile) arguments["ownProfile"] = true;
        return arguments;
    }
    // Every key but "allowedOrigins" and "ownProfile" must be there.
    static Value fromArg(const Json& json, std::string_view method) {
        if (!json.is_object()) refuseArg(method, " takes a map");
        const auto field = [&](const char* key) -> const Json& {
            const auto found = json.find(key);
            if (found == json.end()) refuseArg(method, std::string(" without \"") + key + "\"");
            return *found;
        };
        const auto text = [&](const char* key) {
            const Json& value = field(key);
            if (!value.is_string()) refuseArg(method, std::string(": \"") + key + "\" is not a text");
            return value.get<std::string>();
        };
        const Json& isHTML = field("isHTML");
        if (!isHTML.is_boolean()) refuseArg(method, ": \"isHTML\" is not a bool");
        BrowserArguments start{.startUrl = text("startUrl"),
                               .webMessageFunction = text("webMessageFunction"),
                               .isHTML = isHTML.get<bool>(),
                               .token = text("token"),
                               .accessToken = text("accessToken"),
                               .allowedOrigins = {}};
        if (const auto origins = json.find("allowedOrigins"); origins != json.end()) {
            if (!origins->is_array()) refuseArg(method, ": \"allowedOrigins\" is not a list");
            for (const Json& origin : *origins) {
                if (!origin.is_string()) refuseArg(method, ": \"allowedOrigins\" holds something other than a text");
                start.allowedOrigins.push_back(origin.get<std::string>());
            }
        }
        if (const auto ownProfile = json.find("ownProfile"); ownProfile != json.end()) {
            if (!ownProfile->is_boolean()) refuseArg(method, ": \"ownProfile\" is not a bool");
            start.ownProfile = ownProfile->get<bool>();
        }
        return start;
    }
};

}  // namespace form

// One method: its wire name and the forms of its argument and its answer, both JSON values.
template <typename ArgForm, typename AnswerForm>
using Method = platform::MethodRow<ArgForm, AnswerForm>;

template <typename ArgForm>
using Command = Method<ArgForm, form::None>;

// On the global channel: a new browser, answered with its id; the end of every browser.
inline constexpr Method<form::Start, form::Id> createBrowser{"createBrowser"};
inline constexpr Command<form::None> shutdown{"shutdown"};

// On a browser's channel.
inline constexpr Command<form::Text> loadUrl{"loadUrl"};
inline constexpr Command<form::Text> loadHTML{"loadHTML"};
inline constexpr Command<form::Text> setToken{"setToken"};
inline constexpr Command<form::Text> executeJavaScript{"executeJavaScript"};
inline constexpr Command<form::Flag> setHidden{"setHidden"};
inline constexpr Command<form::Flag> setFocus{"setFocus"};
// Whether the browser takes the window's input.
inline constexpr Command<form::Flag> setCurrent{"setCurrent"};
inline constexpr Command<form::None> paste{"paste"};
// Asks for a "textSelectionReport" event.
inline constexpr Command<form::None> getTextSelectionReport{"getTextSelectionReport"};
// The texture of the browser's popups.
inline constexpr Method<form::None, form::Id> petTexture{"petTexture"};
inline constexpr Command<form::Pixels> setSize{"setSize"};
inline constexpr Command<form::Pixels> setOffset{"setOffset"};
inline constexpr Command<form::Text> onDragEnter{"onDragEnter"};
inline constexpr Command<form::None> onDragOver{"onDragOver"};
inline constexpr Command<form::None> onDragLeave{"onDragLeave"};
inline constexpr Command<form::None> onDrop{"onDrop"};
inline constexpr Command<form::Flag> closeBrowser{"closeBrowser"};

}  // namespace webpane::channel
