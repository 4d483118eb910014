/*
 * Answers for a campaign state without the caller knowing which state it is: the campaign it
 * concerns, and its text form.
 */
#include "app/core/models/campaign_models.h"

#include "app/core/models/record_forms.h"

namespace corvala {

const Campaign& CampaignState::campaign() const {
    // This compiles only while every state has a campaign member. The reference points into this
    // object, so it must not be kept across an assignment of a new state.
    return std::visit([](const auto& state) -> const Campaign& { return state.campaign; },
                      static_cast<const variant&>(*this));
}

std::string CampaignState::toString() const {
    // Returns the unfinished text, so that the calling state can add its two extra fields before
    // str().
    const auto form = [](std::string_view state, const Campaign& campaign) {
        return RecordText("CampaignState." + std::string(state)).field("campaign", campaign);
    };
    return map(
        [&](const campaign::Init& s) { return form("init", s.campaign).str(); },
        [&](const campaign::Idle& s) { return form("idle", s.campaign).str(); },
        [&](const campaign::Calling& s) {
            return form("calling", s.campaign).field("currentClient", s.currentClient).field("callId", s.callId).str();
        },
        [&](const campaign::Finished& s) { return form("finished", s.campaign).str(); });
}

}  // namespace corvala
