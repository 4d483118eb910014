// The rules for the later callbacks of a call the rules already know.
#include <chrono>
#include <nlohmann/json.hpp>

#include "app/core/logging/app_log.h"
#include "app/core/utils/addresses.h"
#include "app/features/calls/state/call_events.h"
#include "app/features/calls/state/calls.h"
#include "app/features/calls/state/failed_call.h"
#include "app/features/calls/state/operator_calls.h"
#include "app/features/calls/state/talk_timer.h"
#include "app/features/calls/state/transfer.h"
#include "app/features/history/state/history_controller.h"
#include "app/features/notifications/state/notification_center.h"
#include "app/features/web_panels/state/campaign.h"
#include "app/features/web_panels/state/operator_card.h"
#include "app/features/web_panels/state/page_messages.h"
#include "app/features/web_panels/state/webview_state.h"
#include "app/hub/app_state_notifier.h"
#include "app/hub/call_rules.h"
#include "app/hub/call_rules_support.h"
#include "app/services/sip/sip_controller.h"
#include "app/services/sip/sip_state.h"
#include "app/session/account/domain.h"
#include "app/session/account/nimbo_api.h"
#include "app/session/account/user.h"
#include "app/session/instance/instance_handles.h"
#include "app/session/settings/settings_provider.h"
#include "nimbo_api/client/api.h"
#include "platform/core/console.h"
#include "platform/core/guarded.h"

namespace corvala {
namespace {

using telvox::PjsipInvState;
using telvox::PjsipStatusCode;
using namespace call_rules;

constexpr platform::Duration afterCallResendDelay{500};
// Milliseconds. A blind transfer waits this long twice: once before its source call is reset and
// once more in cleanUpTransfer, so the transfer handles go about 4000 ms after the source call
// ended.
constexpr platform::Duration transferWait{2000};

// True for the call of a card transfer as well; rules meant for the card's first call alone add
// !details.forTransfer.
bool isCardCall(const CallState& state, const CallDetails& details) {
    return state.callType == CallType::out && details.fromCard;
}

bool isCardTransferCall(const CallState& state, const CallDetails& details) {
    return isCardCall(state, details) && details.forTransfer;
}

// What a card call reports when it ends; nothing after it was answered.
std::optional<std::string> endResult(const CallState& state, PjsipStatusCode code) {
    // Checked before the code: a busy answer (486) without any ringing gives "-1", while the same
    // answer after EARLY gives "-3".
    if (!state.earlyStarted) return "-1";
    switch (code) {
        case PjsipStatusCode::pjsipScOk:
            // The answer was already reported as "1" by confirmed().
            return std::nullopt;
        case PjsipStatusCode::pjsipScRequestTimeout:
            return "-2";
        case PjsipStatusCode::pjsipScBusyHere:
        case PjsipStatusCode::pjsipScBusyEverywhere:
        case PjsipStatusCode::pjsipScDecline:
            return "-3";
        default:
            // Takes in every other code, for example 404, 480 and the caller's own cancel, 487.
            return "-4";
    }
}

// Whole seconds count as much as a fraction: any connect time at all.
bool wasConnected(const telvox::CallInfo& info) {
    return info.connectDuration.sec > 0 || info.connectDuration.msec > 0;
}

// An outgoing call that the far side or the registrar refused before it was
// answered; the caller's own hang-up ends it with 487.
bool wasRefused(const telvox::CallInfo& info, const CallState& state, const CallDetails& details) {
    const auto code = static_cast<std::uint32_t>(info.lastStatusCode);
    // With no connect time, 486 counts as refused, while 487 and anything below 300 do not. A
    // transfer's call is left out whatever its code.
    return state.callType == CallType::out && !details.forTransfer && !wasConnected(info) && code >= 300 &&
           info.lastStatusCode != PjsipStatusCode::pjsipScRequestTerminated;
}

// The card's caller as a SIP address: the number in the caller's domain, or
// the address an unknown caller's number already names; none for a number
// no address can hold (logged).
std::optional<std::string> callerAddress(const CallDetails& details) {
    const auto address = utils::dialAddress(details.number.number, details.contact.domainName, utils::DialOrigin::user);
    if (!address.accepted()) logging::appLog().warning("operator card: the caller is no address (" + address.refusal + ")");
    // Without an address the card request is still sent, just with an empty `from`.
    return address.accepted() ? std::optional(address.uri) : std::nullopt;
}

}  // namespace

// `state` is a copy of the stored record. The handlers see the call as it was before this
// callback, and what they change in the copy is written back in one piece at the end.
void CallRules::knownCallChanged(AppStateNotifier& hub, const telvox::CallInfo& info, CallState state) {
    const CallDetails details = ref_.read(callDetailsProvider(info.id));
    switch (info.state) {
        case PjsipInvState::pjsipInvStateEarly:
            earlyReached(hub, info, state, details);
            break;
        case PjsipInvState::pjsipInvStateConnecting:
            // A card's transfer call may get here without an EARLY callback, so its "0" is
            // reported now. earlyStarted keeps that to one report and lets endResult judge the
            // final code instead of returning "-1".
            if (isCardTransferCall(state, details) && !state.earlyStarted) {
                publishCardResult(hub, info, details, "0");
                state.earlyStarted = true;
            }
            break;
        case PjsipInvState::pjsipInvStateConfirmed:
            // The core records a call from its answer on.
            if (ref_.read(settingsProvider)->autoRecord()) state.isRecording = true;
            confirmed(hub, info, state, details);
            break;
        case PjsipInvState::pjsipInvStateDisconnected:
            ended(hub, info, state, details);
            // No write-back here: resetEndedCall sets the record itself, and storing `state`
            // afterwards would make the ended call look alive. The source of a blind transfer
            // keeps its last live state until its delayed reset.
            return;
        default:
            break;
    }
    state.state = info.state;
    state.code = info.lastStatusCode;
    // Replaces the whole record, so a handler that wants to change it must change `state`;
    // anything it writes to the provider itself is lost here.
    ref_.set(callStateProvider(info.id), std::move(state));
}

void CallRules::earlyReached(AppStateNotifier& hub, const telvox::CallInfo& info, CallState& state,
                             const CallDetails& details) {
    const bool outgoing = state.callType == CallType::out;
    // May be replaced further down by "op_connected", when this is an operator's card call and no
    // other call is active.
    if (outgoing) hub.updatePresence(presenceWord(hub, "op_talking"));
    // EARLY can come more than once, for example 180 and then 183. The test has to stand before
    // earlyStarted is set, so that the missed call is deleted from the page only once.
    if (details.missingACDCallGroupId && !state.earlyStarted) {
        postMissedCallDelete(*details.missingACDCallGroupId, details);
    }
    state.earlyStarted = true;
    const bool ringing = info.lastStatusCode == PjsipStatusCode::pjsipScRinging ||
                         info.lastStatusCode == PjsipStatusCode::pjsipScProgress;
    // Only 180 and 183 are reported as ringing. Another status at EARLY still sets earlyStarted,
    // so the final result then depends on the end code.
    if (isCardCall(state, details) && ringing) publishCardResult(hub, info, details, "0");
    if (ref_.read(userProvider).isOperator && isCardCall(state, details) && ref_.read(activeCallsProvider).size() == 1) {
        hub.updatePresence(presenceWord(hub, "op_connected"));
    }
    if (isCallBack(info)) answerCall(info.id);
}

void CallRules::postMissedCallDelete(std::int64_t groupId, const CallDetails& details) {
    // The script holds a JavaScript object. The number goes through a JSON dump so that quotes and
    // backslashes in it are escaped: group 7 and number 1001 give
    // {action:"del",group_id:7,from:"1001"}.
    const std::string script = missedCallPageMessage("{action:\"del\",group_id:" + std::to_string(groupId) +
                                                     ",from:" + nlohmann::json(details.number.number).dump() + "}");
    logging::appLog().debug("notify event to webview: sending " + script);
    postToAccountPage(ref_, script);
}

void CallRules::confirmed(AppStateNotifier& hub, const telvox::CallInfo& info, const CallState& state,
                          const CallDetails& details) {
    if (isCardCall(state, details)) publishCardResult(hub, info, details, "1");
    // Stands before the operator check, so the talk time runs for users who are not operators too.
    // ended() cancels it.
    ref_.refresh(talkTimerProvider(info.id));
    if (!ref_.read(userProvider).isOperator) return;
    if (!state.isAcd) {
        // Answering a plain call must not cut short after-call work or a break, nor hide a queue
        // call that is still current.
        if (!presenceIs(hub, "op_aftercall") && !presenceIs(hub, "op_break") && !hub.state().currentAcdCall) {
            hub.updatePresence(presenceWord(hub, "op_talking"));
        }
        return;
    }
    hub.updatePresence(presenceWord(hub, "op_connected"));
    // Both the setting's value and what it holds can be empty; in either case no card is
    // requested.
    const auto& domainSettings = ref_.read(domainSettingsProvider).value;
    // Type 2 domains create the card through the service bus instead.
    if (domainSettings && *domainSettings && (*domainSettings)->s112Type == 1) {
        createOperatorCard(details, state.sessionId);
    }
}

// Started without being awaited, and `details` refers to a local of knownCallChanged that is gone
// once the coroutine has been suspended. It must therefore be used up before the co_await, as it
// is in building the request; afterwards only the coroutine's own copies and checked members may
// be touched.
QCoro::Task<> CallRules::createOperatorCard(const CallDetails& details, std::optional<std::string> sessionId) {
    // The rules can be destroyed while the request is under way. Since ref_ is a member, each path
    // after the co_await tests this pointer before using it.
    const std::weak_ptr<CallRules> alive = weak_from_this();
    const auto texts = ref_.read(textsProvider);
    // Shows the loading text until the request returns; success clears it and failure puts an
    // error text in its place.
    ref_.set(webViewProviderCardNewCardLoadingStateProvider,
             WebViewProviderCardNewCardLoadingState{.text = texts.operatorLoadingCardPleaseWait().toStdString()});
    const auto api = ref_.read(apiProvider);
    nimbo::PushS112RedirectCommandRequest request{
        .function = nimbo::PushS112RedirectCommandRequestFunction::createcard,
        .from = callerAddress(details),
        .sessionId = std::move(sessionId)};
    std::string failure;
    try {
        const nimbo::Errors result = co_await api->s112Redirect(std::move(request));
        if (alive.expired()) co_return;
        platform::printLine("dbgr result of push command is " + result.toString());
        ref_.set(webViewProviderCardNewCardLoadingStateProvider, std::nullopt);
        co_return;
    } catch (...) {
        failure = platform::describeException(std::current_exception());
    }
    if (alive.expired()) co_return;
    logging::appLog().error("operator card not created: " + failure);
    ref_.set(webViewProviderCardNewCardLoadingStateProvider,
             WebViewProviderCardNewCardLoadingState{
                 .isError = true, .text = texts.operatorErrorCreatingCard().toStdString() + ": " + failure});
}

void CallRules::ended(AppStateNotifier& hub, const telvox::CallInfo& info, const CallState& state,
                      const CallDetails& details) {
    const int id = info.id;
    // Read before anything is reset, while this call's record still holds its last live state, so
    // a size of 1 is taken to mean that no other call is active.
    const bool onlyActiveCall = ref_.read(activeCallsProvider).size() == 1;
    const bool isOperator = ref_.read(userProvider).isOperator;
    ref_.notifier(notificationCenterControllerProvider)->cancelCallNotificationsForCallId(id);
    // The server may still show the ringing or talking state that crossed
    // the after-call one on the way.
    if ((isOperator && presenceIs(hub, "op_aftercall")) || (isCardCall(state, details) && !details.forTransfer)) {
        // A card's own call is included although its presence may not be "op_aftercall" yet:
        // presenceAfterCall sets that further down for an operator who is ready. Another call
        // ending within the delay replaces the pending resend.
        afterCallResend_ = platform::scheduler().singleShot(afterCallResendDelay, [&hub] {
            hub.publishOwnPresence({.status = telvox::PjsuaBuddyStatus::pjsuaBuddyStatusOnline,
                                    .statusText = "status changed by client: restoring op_aftercall",
                                    .activity = telvox::PjrpidActivity::pjrpidActivityUnknown,
                                    .note = "op_aftercall"});
        });
    }
    if (isCardCall(state, details)) {
        // Uses the record as it was before the end, because earlyStarted is gone after
        // resetEndedCall.
        if (const auto result = endResult(state, info.lastStatusCode)) publishCardResult(hub, info, details, *result);
        ref_.set(formCardCallIdProvider, std::nullopt);
    }
    ref_.notifier(talkTimerProvider(id))->cancel();
    if (wasRefused(info, state, details)) {
        ref_.set(failedCallProvider, FailedCall{.number = details.number.number, .code = info.lastStatusCode});
    }
    // Each call type has a history list of its own, and all four are brought up to date.
    for (CallType type : {CallType::all, CallType::inc, CallType::out, CallType::missing}) {
        ref_.notifier(historyProvider(type))->fetchLastHistoryAndInsert();
    }
    presenceAfterCall(hub, info, state, details, onlyActiveCall);

    // The timers know only the id. If they outlived the call, they could answer or end a later
    // call that was given the same id.
    autoAnswers_.erase(id);
    ringLimits_.erase(id);
    // Read now and passed on by value, as the provider may have changed by the time the delayed
    // reset runs.
    const TransferType transfer = ref_.read(transferTypeProvider);
    if (ref_.read(transferringCallProvider) == id && transfer == TransferType::blind) {
        // The core still reports the transfer's progress on the source call.
        delayedResets_[id] = platform::scheduler().singleShot(transferWait, [this, info, details, transfer] {
            resetEndedCall(info, details, transfer);
            ref_.read(sipControllerProvider)->refreshCallSounds();
            // Stays the last step, because it drops the handle of the very timer that is running.
            delayedResets_.erase(info.id);
        });
        return;
    }
    resetEndedCall(info, details, transfer);
}

// The first rule that fits decides, in this order: operator not ready, user who is no operator,
// queue call, card call, any other call.
void CallRules::presenceAfterCall(AppStateNotifier& hub, const telvox::CallInfo& info, const CallState& state,
                                  const CallDetails& details, bool onlyActiveCall) {
    if (!hub.state().readyForCalls) {
        hub.updatePresence(presenceWord(hub, "op_away"));
        return;
    }
    if (!ref_.read(userProvider).isOperator) {
        // With two calls active, the end of the first changes nothing; only the last one brings
        // the user back to "Online".
        if (onlyActiveCall) hub.updatePresence(presenceWord(hub, "Online"));
        return;
    }
    if (state.isAcd) {
        // Lets confirmed() show "op_talking" again for a plain call, which it does not do while a
        // queue call is current.
        hub.setCurrentAcdCall(std::nullopt);
        // A queue call with 0 s and 300 ms of connect time leads to after-call work for the call's
        // own afterCallTime. One that was never connected leads to a break if the reason was
        // "Decline", and to "Online" otherwise.
        if (wasConnected(info)) {
            hub.updatePresence(presenceWord(hub, "op_aftercall"), {.stateTimeLimit = state.afterCallTime});
        } else {
            hub.updatePresence(presenceWord(hub, info.lastReason == "Decline" ? "op_break" : "Online"));
        }
        return;
    }
    // Applies whether or not the call was answered. The time limit comes from the settings here,
    // not from the call as with a queue call.
    if (isCardCall(state, details) && !details.forTransfer) {
        hub.updatePresence(presenceWord(hub, "op_aftercall"),
                           {.stateTimeLimit = ref_.read(settingsProvider)->afterCallTimeAfterOutgoing()});
        return;
    }
    // A plain call that ends during after-call work or a break leaves that presence as it is.
    if (presenceIs(hub, "op_aftercall") || presenceIs(hub, "op_break")) return;
    if (onlyActiveCall) hub.updatePresence(presenceWord(hub, "Online"));
}

void CallRules::resetEndedCall(const telvox::CallInfo& info, const CallDetails& details, TransferType transfer) {
    const int id = info.id;
    // Back to the initial state, so the next callback with this id is treated as a new call.
    ref_.set(callStateProvider(id), CallState{.callId = id});
    const auto campaign = ref_.notifier(appStateControllerProvider)->state().currentCampaign;
    if (details.forCurrentCampaign && campaign) ref_.notifier(campaignProvider(*campaign))->reportCallEnded(id);
    ref_.set(callDetailsProvider(id), CallDetails::unknown());
    ref_.invalidate(callMediaStateProvider(id));
    // Only the end of the source call cleans up; when the destination call ends first, the
    // transfer is left as it is.
    if (ref_.read(transferringCallProvider) == id) cleanUpTransfer(transfer);
}

// The source call of a transfer ended.
void CallRules::cleanUpTransfer(TransferType transfer) {
    const std::optional<int> destination = ref_.read(transferDestinationCallProvider);
    // The destination is still alive, so it is ended along with its source. The handles are reset
    // before the hang-up so that the destination's own end no longer finds a transfer.
    if (destination && ref_.read(callStateProvider(*destination)).state != PjsipInvState::pjsipInvStateDisconnected) {
        resetTransferProviders(ref_);
        hangupCall(*destination);
        return;
    }
    // An attended transfer whose destination is gone has nothing left to wait for. Otherwise the
    // handles stay for another transferWait.
    if (transfer == TransferType::attended) {
        resetTransferProviders(ref_);
        return;
    }
    transferReset_ = platform::scheduler().singleShot(transferWait, [this] { resetTransferProviders(ref_); });
}

// `result` is "0" for ringing, "1" for answered, or one of the negative values of endResult.
// Callers check first that the call is a card call.
void CallRules::publishCardResult(AppStateNotifier& hub, const telvox::CallInfo& info, const CallDetails& details,
                                  const std::string& result) {
    const std::string domainName = ref_.read(domainProvider).domainName;
    const CallResultPayload payload{
        .event = details.forTransfer ? "LocalConferenceCallResult" : "LocalMakeCallResult",
        .parties = {.sessionId = info.callIdString,
                    .communicationId = details.communicationId.value_or(""),
                    .number = details.number.number + "@" + domainName,
                    .login = ref_.read(userProvider).userName + "@" + domainName},
        .result = result};
    hub.publishQvtEvent(payload.toJson());
}

}  // namespace corvala
