#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/session/instance/window_type.h"

namespace corvala {

class AppInstance;

// What a child window is started with: its argument (the JSON of a chat's
// state or of a file transfer), the instance of the window that asked, and
// its kind. It travels over the main window's local socket, never on a
// command line.
struct NewEngineRequest {
    // The argument's JSON text: a chat window reads a long history from it
    // without nlohmann's tree.
    std::string argJson;
    std::unique_ptr<AppInstance> parent;
    WindowType windowType = WindowType::chat;

    // {"arg", "parent", "windowType"}. No child window signs in, so the
    // parent's session goes without its tokens. Throws "wrong window type"
    // for the main kind.
    static nlohmann::ordered_json toJson(const nlohmann::ordered_json& arg, const AppInstance& parent,
                                         WindowType windowType);
    // toJson(parse(argJson), ...).dump() without parsing the argument.
    static std::string toText(std::string_view argJson, const AppInstance& parent, WindowType windowType);
    // Throws "wrong window type" for the main kind, RecordJsonError or
    // nlohmann's errors for JSON of another form.
    static NewEngineRequest fromJson(const nlohmann::ordered_json& json);
    // fromJson(parse(text)); the argument of a text in toText's form is cut
    // out unparsed.
    static NewEngineRequest fromText(std::string_view text);
};

}  // namespace corvala
