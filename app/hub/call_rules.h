#pragma once

#include <QCoroTask>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/core/models/app_enums.h"
#include "app/core/models/call_records.h"
#include "platform/scheduler.h"
#include "platform/state/state.h"
#include "telvox/pjproject_binds/call_records.h"

namespace telvox {
class Call;
}

namespace corvala {

class AppStateNotifier;
class WindowPort;

// The rules that turn each call-state change of the engine into per-call
// state. A call id whose CallState is DISCONNECTED is new: its first callback
// binds its details (the outgoing details, taken once, or the directory's
// match of the caller), reads the incoming INVITE's headers, refuses queue
// (ACD) calls the operator cannot take, moves an operator's presence to
// "op_alerting", raises the call's notification and invite panel, and lists
// the id. A refused queue call stores nothing, so its next callback is judged
// again and it is hung up at EARLY. Later callbacks of a known call move the
// presence (talking, connected, after-call work), report the results of
// operator-card calls to the PBX's event system, answer a PBX call-back at
// EARLY, run the talk timer, ask the PBX for an operator card when a queue
// call is answered, and at the end put the call's state, details and media
// back to their initial values (after 2 s for the source of a blind transfer,
// whose transfer handles go 2 s later still). Main thread only.
class CallRules : public std::enable_shared_from_this<CallRules> {
public:
    // `window` is the main window, restored for an incoming call; none in
    // scopes without one.
    CallRules(platform::state::Ref& ref, WindowPort* window);

    void callStateChanged(AppStateNotifier& hub, const std::shared_ptr<telvox::Call>& call,
                          const telvox::CallInfo& info);
    // For a new call that is not a PBX call-back: an incoming one restores a
    // minimised window, arms the automatic answer ("autoAnswerSecs" not -1)
    // and bounds its ringing; with the engine's automatic recording off, the
    // call is marked as not recording.
    void reactToNewCall(int callId, CallType type);
    // Answers the call after "autoAnswerSecs" seconds if it still rings then.
    void autoAnswer(int callId);
    // Ends the call as missed (480) after "ringLimitSecs" if it still rings then.
    void limitRinging(int callId);
    // Both remove the call's notification first.
    void answerCall(int callId);
    void hangupCall(int callId);

private:
    void bindOutgoingCall(AppStateNotifier& hub, int callId, const std::string& number);
    // False when the call was refused and nothing was stored.
    bool takeIncomingCall(AppStateNotifier& hub, telvox::Call& call, const telvox::CallInfo& info,
                          const std::string& number);
    void openInvitePanel(AppStateNotifier& hub, const std::string& refUrl, const std::string& number);
    // Rules for known calls (call_rules_known_call.cpp). `state` and
    // `details` are the call's as they stood when the callback came.
    void knownCallChanged(AppStateNotifier& hub, const telvox::CallInfo& info, CallState state);
    void earlyReached(AppStateNotifier& hub, const telvox::CallInfo& info, CallState& state,
                      const CallDetails& details);
    void confirmed(AppStateNotifier& hub, const telvox::CallInfo& info, const CallState& state,
                   const CallDetails& details);
    void ended(AppStateNotifier& hub, const telvox::CallInfo& info, const CallState& state,
               const CallDetails& details);
    void presenceAfterCall(AppStateNotifier& hub, const telvox::CallInfo& info, const CallState& state,
                           const CallDetails& details, bool onlyActiveCall);
    void postMissedCallDelete(std::int64_t groupId, const CallDetails& details);
    void publishCardResult(AppStateNotifier& hub, const telvox::CallInfo& info, const CallDetails& details,
                           const std::string& result);
    QCoro::Task<> createOperatorCard(const CallDetails& details, std::optional<std::string> sessionId);
    void resetEndedCall(const telvox::CallInfo& info, const CallDetails& details, TransferType transfer);
    void cleanUpTransfer(TransferType transfer);

    platform::state::Ref& ref_;
    WindowPort* window_;
    std::map<int, platform::TimerHandle> autoAnswers_;
    std::map<int, platform::TimerHandle> ringLimits_;
    std::map<int, platform::TimerHandle> delayedResets_;
    platform::TimerHandle afterCallResend_;
    platform::TimerHandle transferReset_;
};

// The window's call rules; the main window's scope gives them its window.
inline const auto callRulesProvider = platform::state::derived(
    [](platform::state::Ref& ref) { return std::make_shared<CallRules>(ref, nullptr); }, {.name = "callRulesProvider"});

}  // namespace corvala
