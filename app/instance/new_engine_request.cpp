/*
 * Packs a child window's start data into JSON and unpacks it again, refusing the main window's
 * type in both directions. The parent instance travels along, but its two tokens are blanked on
 * the way out.
 */
#include "app/instance/new_engine_request.h"

#include <stdexcept>

#include "app/instance/app_instance.h"
#include "app/models/record_forms.h"

namespace corvala {
namespace {

void requireChildKind(WindowType windowType) {
    if (windowType == WindowType::main) throw std::invalid_argument("wrong window type");
}

}  // namespace

Json NewEngineRequest::toJson(const Json& arg, const AppInstance& parent, WindowType windowType) {
    requireChildKind(windowType);
    Json parentJson = parent.toJson();
    // Indexing a missing key inserts null, which is not an object, so a parent without authData
    // passes through with no token fields added.
    if (auto& authData = parentJson["authData"]; authData.is_object()) {
        authData["token"] = nullptr;
        authData["refresh_token"] = nullptr;
    }
    return {{"arg", arg}, {"parent", std::move(parentJson)}, {"windowType", enumJson(windowType)}};
}

NewEngineRequest NewEngineRequest::fromJson(const Json& json) {
    const JsonFields fields(json, "NewEngineRequest");
    const auto windowType = fields.enumeration<WindowType>("windowType");
    requireChildKind(windowType);
    // Only a missing "arg" is an error; one that is present but null is accepted.
    if (!json.contains("arg")) throw RecordJsonError("NewEngineRequest", "arg", "is missing");
    const auto parent = json.find("parent");
    if (parent == json.end() || !parent->is_object()) {
        throw RecordJsonError("NewEngineRequest", "parent", "must be an object");
    }
    return {.arg = json.at("arg"), .parent = AppInstance::fromJson(*parent), .windowType = windowType};
}

}  // namespace corvala
