#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/core/models/presence_records.h"
#include "platform/state/declare.h"
#include "telvox/pjproject_binds/call_records.h"

namespace telvox {
class Call;
}

namespace corvala {

// What the SIP controller needs of the app-state hub: the user's own presence
// (an incoming call is refused while it is "busy"), the call rules, which
// turn each call-state change into per-call state, and the PBX's event bus.
// The hub implements it and the main window's scope provides it; until then
// calls get no rules. Main thread only.
class CallStateHub {
public:
    virtual ~CallStateHub() = default;

    // Absent until a presence was chosen.
    virtual std::optional<AppPresence> presence() const { return std::nullopt; }

    // Applies the call rules to one change; they may go on after it returned.
    // Before it returns, the call's id is in callIdsProvider and its CallState
    // and CallDetails are written: the controller derives tones and flags
    // from them right after.
    virtual void callStateChanged(const std::shared_ptr<telvox::Call>& /*call*/, const telvox::CallInfo& /*info*/) {}

    // Sends an event payload to the PBX's event system; dropped while the
    // event bus cannot take it.
    virtual void publishQvtEvent(const nlohmann::ordered_json& /*payload*/) {}
};

inline const auto callStateHubProvider = platform::state::derived(
    [](platform::state::Ref&) -> std::shared_ptr<CallStateHub> { return std::make_shared<CallStateHub>(); },
    {.name = "callStateHubProvider"});

}  // namespace corvala
