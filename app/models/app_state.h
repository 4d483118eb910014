#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/models/app_presence.h"
#include "app/models/webview_id.h"

namespace corvala {

// The app-state hub's state.
struct AppState {
    // Set for a second after user activity was handled, so that activity is
    // handled at most once a second.
    bool stateCheckLock = false;
    bool readyForCalls = false;  // the operator takes queue calls
    // Seconds in the current presence state: up, or down to 0 for a state
    // with a time limit.
    int currentStateSecond = 0;
    std::optional<int> currentAcdCall{};  // call id of the queue call being handled
    std::optional<AppPresence> appPresence{};
    // The running outbound campaign by its id; a campaign is equal to
    // another by id alone.
    std::optional<std::int64_t> currentCampaignId{};
    std::optional<WebviewId> currentWebview{};  // the web panel in front

    std::string toString() const;
    friend bool operator==(const AppState&, const AppState&) = default;
};

}  // namespace corvala
