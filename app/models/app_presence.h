#pragma once

#include <array>
#include <string>
#include <string_view>

#include "telvox/src/pjproject_binds/enums.h"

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

}  // namespace corvala
