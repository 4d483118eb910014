/*
 * Renders the state as text, fields in declaration order. A new member must be added to this chain
 * by hand, whereas the defaulted operator== includes it automatically.
 */
#include "app/models/app_state.h"

#include "app/models/record_text.h"

namespace corvala {

std::string AppState::toString() const {
    return RecordText("AppState")
        .field("stateCheckLock", stateCheckLock)
        .field("readyForCalls", readyForCalls)
        .field("currentStateSecond", currentStateSecond)
        .field("currentAcdCall", currentAcdCall)
        .field("appPresence", appPresence)
        .field("currentCampaignId", currentCampaignId)
        .field("currentWebview", currentWebview)
        .str();
}

}  // namespace corvala
