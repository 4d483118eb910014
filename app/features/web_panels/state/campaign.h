#pragma once

// Outbound call campaigns: the account page begins one, hands the operator
// one client at a time and ends it; the app dials each client, tells the page
// when the call ended and moves the operator's presence.

#include <QString>

#include "app/core/models/campaign_models.h"
#include "platform/scheduler.h"
#include "platform/state/declare.h"
#include "platform/state/notifier.h"

namespace corvala {

// One campaign's machine: init, 1100 ms later idle; idle takes a client
// (calling) until its call ended; any state ends in finished, and 1100 ms
// later the hub lets go of the campaign. The two waits are never cancelled
// while the machine lives; a dropped machine does nothing more. Main thread only.
class CampaignNotifier : public platform::state::Notifier<CampaignState> {
public:
    static constexpr platform::Duration stepDelay{1100};

    CampaignNotifier(platform::state::Ref& ref, Campaign campaign);

    // Starts (or starts again) from init: presence op_outbound, and after the
    // delay the page hears campaign_beginned and the machine is idle.
    virtual void init();
    void idle();
    // A client call or the campaign's end from the page; other bodies are ignored.
    void webviewMessage(const WebviewMessageContents& body);
    // Dials the client, in idle only.
    void initiateCall(const CampaignClientCall& client);
    // The campaign's call, at its first event.
    virtual void setCallId(int callId);
    // The campaign's call ended: the page hears of it, back to idle.
    virtual void reportCallEnded(int callId);
    // Presence op_break and finished; after the delay the hub lets go of it.
    void finish();
    // The state in the window's language.
    QString getStateDesc() const;
    // Runs "window.postMessage(<text>)" in the account page, when there is
    // one; lost otherwise.
    void postJsToAccountWebview(const std::string& text);

    const Campaign& campaign() const { return campaign_; }

private:
    Campaign campaign_;
    platform::TimerHandle startStep_;
    platform::TimerHandle finishStep_;
};

// One machine per campaign id, kept while the window lives; the hub drops
// the current one at sign-out.
inline const auto campaignProvider = platform::state::notifierFamily<Campaign, CampaignNotifier>();

}  // namespace corvala
