/*
 * Drives one campaign as a state machine between the account page, the call control port and the
 * hub. Page messages enter through webviewMessage, which starts a call or ends the campaign; call
 * progress enters through setCallId and reportCallEnded, and answers go back to the page as posted
 * scripts. The call handlers check the current state first, so one that comes in the wrong state
 * changes nothing. The constructor only sets the Init state; presence and the first timer wait for
 * init.
 */
#include "app/features/web_panels/state/campaign.h"

#include "app/features/calls/state/call_control_port.h"
#include "app/features/calls/state/outgoing_call.h"
#include "app/features/web_panels/state/webview_hub.h"
#include "app/features/web_panels/state/webview_state.h"
#include "app/session/account/domain.h"
#include "app/session/instance/instance_handles.h"

namespace corvala {
namespace {

// Joins several lambdas into one visitor, so std::visit picks the branch by the type held.
template <typename... Functions>
struct Overloads : Functions... {
    using Functions::operator()...;
};
// clang 14 does not deduce an aggregate's template arguments on its own.
template <typename... Functions>
Overloads(Functions...) -> Overloads<Functions...>;

}  // namespace

CampaignNotifier::CampaignNotifier(platform::state::Ref& ref, Campaign campaign)
    : Notifier(ref, campaign::Init{campaign}), campaign_(std::move(campaign)) {
    // Both timer callbacks capture this, so they are cancelled at disposal.
    ref.onDispose([this] {
        startStep_.cancel();
        finishStep_.cancel();
    });
}

void CampaignNotifier::init() {
    setState(campaign::Init{campaign_});
    ref().read(callControlPortProvider)->updatePresence(opOutboundPresence());
    // Clients are taken in Idle only, so one the page sends during this wait is dropped.
    startStep_ = platform::scheduler().singleShot(stepDelay, [this] {
        postJsToAccountWebview(WebviewMessage{CampaignStarted{.id = campaign_.id}}.toWebview());
        idle();
    });
}

void CampaignNotifier::idle() { setState(campaign::Idle{campaign_}); }

void CampaignNotifier::webviewMessage(const WebviewMessageContents& body) {
    // The generic last lambda takes the remaining message types; std::visit needs a branch for
    // each of them.
    std::visit(Overloads{[this](const CampaignEnded&) { finish(); },
                         [this](const CampaignClientCall& client) { initiateCall(client); }, [](const auto&) {}},
               body);
}

void CampaignNotifier::initiateCall(const CampaignClientCall& client) {
    // A second client during a call is ignored, not queued.
    if (!std::holds_alternative<campaign::Idle>(state())) return;
    setState(campaign::Calling{.campaign = campaign_, .currentClient = client});
    const std::string domainName = ref().read(domainProvider).domainName;
    Contact contact = Contact::unknown();
    contact.contactType = ContactType::domainUsers;
    contact.displayName = client.name;
    // Set before makeCall, so the details are already there when the call begins.
    ref().set(outgoingCallDetailsProvider, std::optional(CallDetails{.contact = std::move(contact),
                                                                     .number = CallNumber::unknown(client.name),
                                                                     .forCurrentCampaign = true}));
    ref().read(callControlPortProvider)->makeCall(client.getAor(domainName));
}

void CampaignNotifier::setCallId(int callId) {
    const auto* calling = std::get_if<campaign::Calling>(&state());
    if (!calling) return;
    // The state is copied, changed and set again as a whole, which keeps the current client.
    campaign::Calling next = *calling;
    next.callId = callId;
    setState(std::move(next));
}

void CampaignNotifier::reportCallEnded(int callId) {
    const auto* calling = std::get_if<campaign::Calling>(&state());
    // The end of some other call must not end the client's: with callId 7 stored, a report for 8
    // stops here.
    if (!calling || calling->callId != callId) return;
    postJsToAccountWebview(WebviewMessage{CampaignClientCallEnded{}}.toWebview());
    idle();
}

void CampaignNotifier::finish() {
    ref().read(callControlPortProvider)->updatePresence(opBreakPresence());
    // Finished is entered even from Calling; the later end of that call then fails the check in
    // reportCallEnded and sends the page nothing.
    setState(campaign::Finished{campaign_});
    finishStep_ =
        platform::scheduler().singleShot(stepDelay, [this] { ref().read(webviewHubProvider)->finishCampaign(); });
}

QString CampaignNotifier::getStateDesc() const {
    const auto texts = ref().read(textsProvider);
    return state().map([&](const campaign::Init&) { return texts.campaignLoading(); },
                       [&](const campaign::Idle&) { return texts.campaignWaitingForUserAction(); },
                       [&](const campaign::Calling& s) {
                           return texts.campaignCallingUsername(QString::fromStdString(s.currentClient.name));
                       },
                       [&](const campaign::Finished&) { return texts.campaignFinished(); });
}

void CampaignNotifier::postJsToAccountWebview(const std::string& text) {
    // The text goes in unquoted, so it must already be a valid script expression.
    postToAccountPage(ref(), "window.postMessage(" + text + ")");
}

}  // namespace corvala
