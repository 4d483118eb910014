#pragma once

// Small readings shared by the rules for new and for known calls.

#include <optional>
#include <string>
#include <string_view>

#include "app/hub/app_state_notifier.h"
#include "telvox/pjproject_binds/call_records.h"

namespace corvala::call_rules {

// A call the PBX places back to the operator: no toast, answered at EARLY.
inline bool isCallBack(const telvox::CallInfo& info) {
    return info.remoteContact.find("__callback") != std::string::npos;
}

inline bool presenceIs(const AppStateNotifier& hub, std::string_view word) {
    const auto& presence = hub.state().appPresence;
    return presence && presence->statusText == word;
}

// The current presence under another word; absent while there is none.
inline std::optional<AppPresence> presenceWord(const AppStateNotifier& hub, std::string word) {
    std::optional<AppPresence> next = hub.state().appPresence;
    if (next) next->statusText = std::move(word);
    return next;
}

}  // namespace corvala::call_rules
