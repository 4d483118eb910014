/*
 * Turns presses on the round call buttons into commands to the call-control port or to the
 * dialling functions. CallControlIcon takes its role once, from isCall: a watcher keeps its
 * enabled state and tooltip current, while a press reads the providers again and decides on what
 * they hold then. MakeCallButton watches nothing and checks the calls only when pressed.
 */
#include "app/features/calls/screens/call_buttons.h"

#include <algorithm>

#include "app/features/calls/state/call_control_port.h"
#include "app/features/calls/state/calls.h"
#include "app/features/calls/state/dial_field.h"
#include "app/features/calls/state/dialling.h"
#include "app/features/calls/state/outgoing_call.h"
#include "app/services/sip/sip_state.h"
#include "app/session/instance/instance_handles.h"
#include "app/ui/components/alert.h"
#include "app/ui/icons/icon_storage.h"
#include "app/ui/styles/design.h"
#include "app/ui/styles/plain_text.h"
#include "platform/core/guarded.h"
#include "platform/state/bind.h"

namespace corvala {
namespace {

using enum telvox::PjsipInvState;

constexpr int controlDiameter = 56;

icons::SvgGenImage controlImage(bool isCall) {
    const auto& images = icons::IconStorage::vardim();
    return isCall ? images.call() : images.hangup();
}

QColor controlColour(bool isCall) {
    const auto& colours = styles::DesignStorage::colors();
    return isCall ? colours.green() : colours.red();
}

// Early and connecting also occur in outgoing calls, so the state alone does not tell that there
// is something to answer; the call type must be checked too.
bool answerable(const CallState& call) {
    const bool ringing = call.state == pjsipInvStateIncoming || call.state == pjsipInvStateEarly ||
                         call.state == pjsipInvStateConnecting;
    return ringing && call.callType == CallType::inc;
}

// The direction is not looked at: an incoming call in the early state counts just as an outgoing
// one does.
bool beingSetUp(telvox::PjsipInvState state) {
    return state == pjsipInvStateEarly || state == pjsipInvStateConnecting || state == pjsipInvStateCalling;
}

}  // namespace

CallControlIcon::CallControlIcon(platform::state::Scope& scope, bool isCall, QWidget* parent)
    : components::CircleIconButton(controlImage(isCall), controlColour(isCall), controlDiameter, isCall ? 54 : 39,
                                   parent),
      scope_(scope), isCall_(isCall) {
    setObjectName(isCall ? QStringLiteral("callButton") : QStringLiteral("hangUpButton"));
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [this] { platform::guarded([this] { pressed(); }, "CallControlIcon"); });
    platform::state::watch(this, scope_, [this](platform::state::Ref& ref) {
        const auto& texts = ref.watch(textsProvider);
        // The hang-up button returns before the number and the ringing state are watched, so
        // typing in the dial field does not rerun its watcher.
        if (!isCall_) {
            setEnabled(!ref.watch(activeCallsProvider).empty());
            setToolTip(texts.dialHangupFirstActiveCall());
            return;
        }
        const QString number = QString::fromStdString(ref.watch(dialNumberProvider));
        const bool ringing = ref.watch(isOneIncoming);
        setEnabled(ringing || !number.isEmpty());
        // The cases stand in the same order as in answerOrDial(): ringing wins over a typed
        // number. With a call ringing and "123" typed, the tooltip speaks of answering, and so the
        // press does not dial.
        setToolTip(ringing             ? texts.dialAnswerFirstActiveCall()
                   : number.isEmpty()  ? texts.dialMakeCall()
                                       : styles::plainTextTooltip(texts.dialMakeCallToNumber(number)));
    });
}

void CallControlIcon::pressed() { isCall_ ? answerOrDial() : hangUpAll(); }

void CallControlIcon::answerOrDial() {
    const auto port = scope_.read(callControlPortProvider);
    // Returns whether or not a call was answered, so that a press while a call rings never falls
    // through to dialling the typed number.
    if (scope_.read(isOneIncoming)) {
        const auto calls = scope_.read(activeCallsProvider);
        if (!calls.empty() && answerable(calls.front())) port->answerCall(calls.front().callId);
        return;
    }
    const std::string number = scope_.read(dialNumberProvider);
    // The number is read at the moment of the press, so it is checked here again although the
    // watcher disables the button for an empty one.
    if (number.empty()) {
        simpleAlert(*this, scope_.read(textsProvider), components::AlertKind::info, scope_.read(textsProvider).emptyNumberError(),
                    std::nullopt);
        return;
    }
    dialTypedNumber(scope_);
}

void CallControlIcon::hangUpAll() {
    const auto port = scope_.read(callControlPortProvider);
    for (const auto& call : scope_.read(activeCallsProvider)) port->hangupCall(call.callId);
}

// The circle takes the smaller side while the widget keeps the full size: 40 by 32 gives a circle
// of 32 in a clickable area 40 wide.
MakeCallButton::MakeCallButton(platform::state::Scope& scope, int width, int height,
                               std::function<CallDetails()> getCallDetails, QWidget* parent)
    : components::CircleIconButton(controlImage(true), controlColour(true), std::min(width, height), 32, parent),
      scope_(scope),
      getCallDetails_(std::move(getCallDetails)) {
    setFixedSize(width, height);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [this] { platform::guarded([this] { dial(); }, "MakeCallButton"); });
}

void MakeCallButton::dial() {
    // Goes through all known call ids, not just the active calls. One call in early, connecting or
    // calling is enough to drop the press silently; a call in conversation does not prevent
    // dialling.
    for (int callId : scope_.read(callIdsProvider)) {
        if (beingSetUp(scope_.read(callStateProvider(callId)).state)) return;
    }
    // The party is asked for at the press rather than at construction, so the button dials what
    // the callback gives at that moment, and only once no call stands in the way.
    const CallDetails party = getCallDetails_();
    // The history is the PBX's: its numbers are dialled as numbers from outside.
    dialDetails(scope_, {.contact = party.contact, .number = party.number}, utils::DialOrigin::outside);
}

}  // namespace corvala

#include "moc_call_buttons.cpp"
