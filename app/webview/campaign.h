#pragma once

// Outbound call campaigns run from the account page, as the call rules
// reach them. The campaign machine is not here yet: a campaign stays in its
// initial state and ignores its calls.

#include <QCoroTask>
#include <cstdint>

#include "platform/state/declare.h"
#include "platform/state/notifier.h"

namespace corvala {

enum class CampaignState { init, idle, calling, finished };

class CampaignNotifier : public platform::state::Notifier<CampaignState> {
public:
    CampaignNotifier(platform::state::Ref& ref, std::int64_t /*campaignId*/) : Notifier(ref, CampaignState::init) {}

    // Starts the campaign.
    virtual QCoro::Task<> init() { co_return; }
    // The SIP call id of the campaign's call being placed.
    virtual void setCallId(int /*callId*/) {}
    // A call of this campaign ended.
    virtual void reportCallEnded(int /*callId*/) {}
};

// One machine per campaign, by campaign id.
inline const auto campaignProvider = platform::state::notifierFamily<std::int64_t, CampaignNotifier>();

}  // namespace corvala
