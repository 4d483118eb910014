#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/core/models/app_enums.h"
#include "app/core/models/webview_messages.h"
#include "telvox/pjproject_binds/enums.h"

// The app-state hub's records: the own presence, the web panel in front and
// the hub's state.

namespace corvala {

// Own presence: the presence word ("Online", "op_break", ...) with the SIP
// status and activity published for it. Presences other than the built-in
// ones are copies of the current one with another word.
struct AppPresence {
    std::string statusText{};
    telvox::PjsuaBuddyStatus status = telvox::PjsuaBuddyStatus::pjsuaBuddyStatusUnknown;
    telvox::PjrpidActivity activity = telvox::PjrpidActivity::pjrpidActivityUnknown;

    // Presence words are compared without regard to case everywhere.
    bool hasWord(std::string_view word) const;

    std::string toString() const;
    friend bool operator==(const AppPresence&, const AppPresence&) = default;
};

// ASCII case-insensitive equality of two presence words.
bool samePresenceWord(std::string_view a, std::string_view b);

// The built-in presences in their fixed order: "Online" (the one that brings
// a user back from away or busy), "Offline", "op_away", "busy", "away".
const std::array<AppPresence, 5>& preloadedStatuses();

// An operator's break and an operator in an outbound campaign.
const AppPresence& opBreakPresence();
const AppPresence& opOutboundPresence();

// Identity of one embedded web panel: at most one account panel and one
// operator card, and one invite panel per address.
struct WebviewId {
    std::optional<std::string> initialUrl{};  // only invite panels have one
    WebviewUrlType type = WebviewUrlType::account;

    std::string toString() const;
    friend bool operator==(const WebviewId&, const WebviewId&) = default;
};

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
    // The running outbound campaign; a campaign is equal to another by id alone.
    std::optional<Campaign> currentCampaign{};
    std::optional<WebviewId> currentWebview{};  // the web panel in front

    std::string toString() const;
    friend bool operator==(const AppState&, const AppState&) = default;
};

}  // namespace corvala

template <>
struct std::hash<corvala::WebviewId> {
    std::size_t operator()(const corvala::WebviewId& id) const noexcept;
};
