/*
 * Sorts the engine's call callbacks by the state stored for the call id: DISCONNECTED means a new
 * call that is bound here, and anything else goes on to knownCallChanged. A new outgoing call
 * takes over the waiting dial details, while an incoming one is looked up in the contacts, checked
 * against the operator's readiness and presence, and then stored or refused. Details and state are
 * stored before the reactions run, because those reactions update or later read the stored record.
 * The ringing timers know only the call id, so they read the state again when they fire.
 */
#include "app/hub/call_rules.h"

#include <algorithm>

#include "app/core/logging/app_log.h"
#include "app/core/logging/excerpt.h"
#include "app/core/utils/addresses.h"
#include "app/features/calls/state/calls.h"
#include "app/features/calls/state/invite_headers.h"
#include "app/features/calls/state/operator_calls.h"
#include "app/features/calls/state/outgoing_call.h"
#include "app/features/calls/state/transfer.h"
#include "app/features/contacts/state/directory.h"
#include "app/features/contacts/state/search_call_details.h"
#include "app/features/notifications/state/notification_center.h"
#include "app/features/web_panels/state/campaign.h"
#include "app/features/web_panels/state/webview_ids.h"
#include "app/hub/app_state_notifier.h"
#include "app/hub/call_rules_support.h"
#include "app/services/sip/sip_controller.h"
#include "app/session/account/user.h"
#include "app/session/instance/window_port.h"
#include "app/session/settings/settings_provider.h"
#include "app/session/window/details_panel.h"
#include "app/session/window/window_state_notifier.h"
#include "platform/core/console.h"
#include "platform/core/enum_table.h"
#include "telvox/pjproject_binds/call.h"

namespace corvala {
namespace {

using telvox::PjsipInvState;
using namespace call_rules;

// Adds the id at most once: [1, 2] stays as it is for 2 and becomes [1, 2, 3] for 3.
// resetEndedCall does not take ids out, so an id that is used again may already be here.
void listCall(platform::state::Ref& ref, int callId) {
    ref.update(callIdsProvider, [callId](std::vector<int> ids) {
        if (std::ranges::find(ids, callId) == ids.end()) ids.push_back(callId);
        return ids;
    });
}

}  // namespace

CallRules::CallRules(platform::state::Ref& ref, WindowPort* window) : ref_(ref), window_(window) {}

void CallRules::callStateChanged(AppStateNotifier& hub, const std::shared_ptr<telvox::Call>& call,
                                 const telvox::CallInfo& info) {
    const int id = info.id;
    const std::string domainName = ref_.read(domainProvider).domainName;
    const std::string number =
        utils::toGuiUri(QString::fromStdString(info.remoteUri), QString::fromStdString(domainName)).toStdString();
    logging::appLog().debug("Call state change: " + platform::enumText(info.state) + " [" +
                            platform::enumText(info.lastStatusCode) + " " + info.lastReason + " for " +
                            std::to_string(id) + " [call with " + number);
    if (presenceIs(hub, "Online")) hub.refreshTimerForAwayStatus();
    // The stored record decides, not info.state. resetEndedCall puts the record back to its
    // initial state, and that is what makes a reused id count as new.
    const CallState stored = ref_.read(callStateProvider(id));
    if (stored.state != PjsipInvState::pjsipInvStateDisconnected) {
        knownCallChanged(hub, info, stored);
        return;
    }
    const bool outgoing = info.role == telvox::PjsipRoleE::pjsipRoleUac;
    if (outgoing) {
        bindOutgoingCall(hub, id, number);
        // Only the state field changes. The call type and the other fields keep the values the
        // record already had, and the rules for known calls read them from there.
        ref_.update(callStateProvider(id), [&](CallState state) {
            state.state = info.state;
            return state;
        });
    } else if (!takeIncomingCall(hub, *call, info, number)) {
        return;
    }
    // Has to follow the storing of the state: for an incoming call takeIncomingCall sets the whole
    // record, which would overwrite the recording mark made in here. A PBX call-back skips the
    // reaction but is still listed below.
    if (!isCallBack(info)) reactToNewCall(id, outgoing ? CallType::out : CallType::inc);
    listCall(ref_, id);
}

void CallRules::bindOutgoingCall(AppStateNotifier& hub, int callId, const std::string& number) {
    const std::optional<CallDetails> outgoing = ref_.read(outgoingCallDetailsProvider);
    // Nobody dialled this call here, so its details come from a contact search by number, as for
    // an incoming call.
    if (!outgoing) {
        ref_.set(callDetailsProvider(callId), searchCallDetails(number, ref_.read(persistentContactsProvider),
                                                                ref_.read(domainProvider).domainName));
        return;
    }
    // Taken once: a call the engine places by itself (after a REFER) is not
    // the operator's dialling and must not inherit its card or campaign.
    ref_.set(outgoingCallDetailsProvider, std::nullopt);
    ref_.set(callDetailsProvider(callId), *outgoing);
    if (outgoing->forTransfer) ref_.set(transferDestinationCallProvider, std::optional(callId));
    // A card call placed for a transfer is noted only as the transfer's destination, so it does
    // not replace the card's first call here.
    if (outgoing->fromCard && !outgoing->forTransfer) ref_.set(formCardCallIdProvider, std::optional(callId));
    const auto campaign = hub.state().currentCampaign;
    if (outgoing->forCurrentCampaign && campaign) ref_.notifier(campaignProvider(*campaign))->setCallId(callId);
}

bool CallRules::takeIncomingCall(AppStateNotifier& hub, telvox::Call& call, const telvox::CallInfo& info,
                                 const std::string& number) {
    const int id = info.id;
    const std::string domainName = ref_.read(domainProvider).domainName;
    const AppUser user = ref_.read(userProvider);
    platform::printLine("dbgr incoming call from " + logging::excerpt(number));
    const CallDetails details = searchCallDetails(number, ref_.read(persistentContactsProvider), domainName);
    ref_.set(callDetailsProvider(id), details);
    const InviteHeaders headers = readInviteHeaders(call.invite());
    if (number == user.userName && !headers.isAcd) hangupCall(id);
    const CallState state{.callId = id,
                          .callType = CallType::inc,
                          .sessionId = headers.sessionId,
                          .state = info.state,
                          .isAcd = headers.isAcd,
                          .groupAcdId = headers.groupAcdId,
                          .afterCallTime = headers.afterCallTime,
                          .autoBreakTime = headers.autoBreakTime,
                          .greeting = headers.greeting};
    // A group id of 0 leaves the entry of the previous queue call in place.
    if (headers.groupAcdId != 0) {
        ref_.set(lastAcdGroupIdProvider, AcdLatestInfo{.sipCallId = info.callIdString, .acdGroupId = headers.groupAcdId});
    }
    // The answer is false in every state, but the hang-up happens only at EARLY. By now the
    // details and the latest ACD group have been stored; it is the missing CallState that makes
    // the next callback come through here again.
    const auto refuse = [&](const std::string& why) {
        if (info.state != PjsipInvState::pjsipInvStateEarly) return false;
        platform::printLine("dbgr hanging acd call, " + why);
        hangupCall(id);
        return false;
    };
    if (headers.isAcd && !hub.state().readyForCalls) return refuse("waiting for card and operator flag");
    if (headers.isAcd && (presenceIs(hub, "op_break") || presenceIs(hub, "op_aftercall"))) {
        return refuse("received ACD while in op_break / op_aftercall");
    }
    // From here on the id is known, and its later callbacks go to knownCallChanged.
    ref_.set(callStateProvider(id), state);
    // A queue call alerts the operator whatever other presence is set, and hands over what follows
    // when autoBreakTime runs out: hang up and go to "op_break". A plain call alerts only from
    // "Online", so it does not disturb a presence such as "op_talking".
    if (user.isOperator && headers.isAcd) {
        hub.setCurrentAcdCall(id);
        hub.updatePresence(presenceWord(hub, "op_alerting"),
                           {.resultingAction = [this, id] { hangupCall(id); },
                            .resultingState = "op_break",
                            .stateTimeLimit = headers.autoBreakTime});
    } else if (user.isOperator && presenceIs(hub, "Online")) {
        hub.updatePresence(presenceWord(hub, "op_alerting"));
    }
    if (!isCallBack(info)) {
        ref_.notifier(notificationCenterControllerProvider)->showCallStateNotification(details, state, id);
    }
    if (headers.refUrl) openInvitePanel(hub, *headers.refUrl, number);
    return true;
}

void CallRules::openInvitePanel(AppStateNotifier& hub, const std::string& refUrl, const std::string& number) {
    const auto address = invitePanelAddress(refUrl, ref_.read(userProvider).userName, number);
    if (!address) return;
    auto panels = ref_.notifier(webviewIdsProvider(WebviewUrlType::invite));
    // A copy taken before the add, because addWebview returns an id for a reused panel as well as
    // for a new one. Only the comparison with this copy tells them apart; a reused panel is
    // selected whatever the setting says.
    const std::vector<WebviewId> before = panels->state();
    const WebviewId panel = panels->addWebview(*address);
    if (std::ranges::find(before, panel) != before.end()) {
        hub.updateCurrentWebview(panel);
        return;
    }
    const std::size_t open = panels->state().size();
    // The first invite panel is always brought up. With one already open, a second makes the count
    // 2 and comes to the front only if jumpInviteTabs is on; otherwise it is added without being
    // selected.
    if (open == 1 || (open > 1 && ref_.read(settingsProvider)->jumpInviteTabs())) {
        hub.updateCurrentWebview(panel);
        ref_.set(isDetailsPanelHidden, false);
        ref_.notifier(windowStateProvider)->changeWindowSize(static_cast<int>(ref_.read(detailsWidthProvider)));
    }
}

void CallRules::reactToNewCall(int callId, CallType type) {
    if (type == CallType::inc) {
        if (window_ && window_->isMinimized()) {
            window_->show();
            window_->focus();
        }
        // Only -1 turns the automatic answer off; 0 still arms a timer.
        if (ref_.read(settingsProvider)->autoAnswerSecs() != -1) autoAnswer(callId);
        limitRinging(callId);
    }
    if (!ref_.read(settingsProvider)->autoRecord()) {
        ref_.update(callStateProvider(callId), [](CallState state) {
            state.isRecording = false;
            return state;
        });
    }
}

void CallRules::autoAnswer(int callId) {
    const int seconds = ref_.read(settingsProvider)->autoAnswerSecs();
    // The handle stays in the map until ended() erases it, and arming again for the same id
    // replaces it.
    autoAnswers_[callId] = platform::scheduler().singleShot(std::chrono::seconds(seconds), [this, callId] {
        const PjsipInvState state = ref_.read(callStateProvider(callId)).state;
        if (state == PjsipInvState::pjsipInvStateIncoming || state == PjsipInvState::pjsipInvStateEarly) {
            answerCall(callId);
        }
    });
}

void CallRules::limitRinging(int callId) {
    const int seconds = ref_.read(settingsProvider)->ringLimitSecs();
    // Runs beside the automatic answer. With autoAnswerSecs 10 and ringLimitSecs 30, a call
    // answered at 10 s is no longer INCOMING or EARLY at 30 s, so the limit does nothing.
    ringLimits_[callId] = platform::scheduler().singleShot(std::chrono::seconds(seconds), [this, callId, seconds] {
        const PjsipInvState state = ref_.read(callStateProvider(callId)).state;
        if (state != PjsipInvState::pjsipInvStateIncoming && state != PjsipInvState::pjsipInvStateEarly) return;
        platform::printLine("dbgr call " + std::to_string(callId) + " rang " + std::to_string(seconds) +
                            " s unanswered, ending it as missed");
        ref_.notifier(notificationCenterControllerProvider)->cancelCallNotificationsForCallId(callId);
        // Goes to the controller directly because hangupCall(int) passes no status code; that is
        // also why the notification is cancelled separately above.
        ref_.read(sipControllerProvider)->hangupCall(callId, telvox::PjsipStatusCode::pjsipScTemporarilyUnavailable);
    });
}

void CallRules::answerCall(int callId) {
    ref_.notifier(notificationCenterControllerProvider)->cancelCallNotificationsForCallId(callId);
    ref_.read(sipControllerProvider)->answerCall(callId);
}

void CallRules::hangupCall(int callId) {
    ref_.notifier(notificationCenterControllerProvider)->cancelCallNotificationsForCallId(callId);
    ref_.read(sipControllerProvider)->hangupCall(callId);
}

}  // namespace corvala
