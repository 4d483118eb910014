/*
 * Supplies the built-in presences, the comparison of presence words and the log text of the
 * app-state records. The presences are function-local constants handed out by reference, built on
 * first use and shared by later callers. hasWord() ignores case, whereas AppPresence's operator==
 * compares the word exactly, so the two can disagree on "Online" and "online".
 */
#include "app/core/models/presence_records.h"

#include <algorithm>

#include "app/core/models/record_forms.h"
#include "platform/core/hash_combine.h"

namespace corvala {

namespace {

using enum telvox::PjsuaBuddyStatus;
using enum telvox::PjrpidActivity;

// Changes A to Z alone, whatever the locale: 'O' is 79, and 79 - 65 + 97 gives 111, 'o'. Bytes of
// non-ASCII UTF-8 characters pass through unchanged.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool samePresenceWord(std::string_view a, std::string_view b) {
    // Words of different length are unequal, so "away" does not match "op_away".
    return std::ranges::equal(a, b, [](char x, char y) { return lower(x) == lower(y); });
}

bool AppPresence::hasWord(std::string_view word) const {
    return samePresenceWord(statusText, word);
}

std::string AppPresence::toString() const {
    return RecordText("AppPresence")
        .field("statusText", statusText)
        .field("status", status)
        .field("activity", activity)
        .str();
}

const std::array<AppPresence, 5>& preloadedStatuses() {
    // "op_away" and "away" carry the same status and activity, so just the word tells them apart.
    static const std::array<AppPresence, 5> statuses{{
        {"Online", pjsuaBuddyStatusOnline, pjrpidActivityUnknown},
        {"Offline", pjsuaBuddyStatusOffline, pjrpidActivityUnknown},
        {"op_away", pjsuaBuddyStatusOnline, pjrpidActivityAway},
        {"busy", pjsuaBuddyStatusOnline, pjrpidActivityBusy},
        {"away", pjsuaBuddyStatusOnline, pjrpidActivityAway},
    }};
    return statuses;
}

const AppPresence& opBreakPresence() {
    // Differs from "Online" in the word alone.
    static const AppPresence presence{"op_break", pjsuaBuddyStatusOnline, pjrpidActivityUnknown};
    return presence;
}

const AppPresence& opOutboundPresence() {
    static const AppPresence presence{"op_outbound", pjsuaBuddyStatusOnline, pjrpidActivityUnknown};
    return presence;
}

std::string WebviewId::toString() const {
    return RecordText("WebviewId").field("initialUrl", initialUrl).field("type", type).str();
}

std::string AppState::toString() const {
    return RecordText("AppState")
        .field("stateCheckLock", stateCheckLock)
        .field("readyForCalls", readyForCalls)
        .field("currentStateSecond", currentStateSecond)
        .field("currentAcdCall", currentAcdCall)
        .field("appPresence", appPresence)
        .field("currentCampaign", currentCampaign)
        .field("currentWebview", currentWebview)
        .str();
}

}  // namespace corvala

std::size_t std::hash<corvala::WebviewId>::operator()(const corvala::WebviewId& id) const noexcept {
    // Covers both fields that operator== compares, so equal ids have equal hashes.
    return platform::hashCombine(id.initialUrl, id.type);
}
