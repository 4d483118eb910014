#pragma once

#include <functional>

#include "app/core/models/call_records.h"
#include "app/ui/components/buttons.h"
#include "platform/state/scope.h"

namespace corvala {

// The call button (isCall) or the hang-up button under the dial pad; a 56 px
// circle that never takes the focus, so keys stay with the dial field.
//
// The call button answers while an incoming call rings, else dials the typed
// number, and is disabled for an empty one. It answers only when the first
// active call is the ringing incoming one: with a call in conversation
// listed first it does nothing, and the call's own row or Enter answers the
// second. The hang-up button ends every active call, in list order,
// although its tooltip speaks of the first. Both reach the SIP core through
// the call-control port; every press runs guarded.
class CallControlIcon : public components::CircleIconButton {
    Q_OBJECT
public:
    CallControlIcon(platform::state::Scope& scope, bool isCall, QWidget* parent = nullptr);

private:
    void pressed();
    void answerOrDial();
    void hangUpAll();

    platform::state::Scope& scope_;
    bool isCall_;
};

// The small green call button of a history row: it dials the party that
// getCallDetails gives, unless a call is being set up or rings.
class MakeCallButton : public components::CircleIconButton {
    Q_OBJECT
public:
    MakeCallButton(platform::state::Scope& scope, int width, int height,
                   std::function<CallDetails()> getCallDetails, QWidget* parent = nullptr);

private:
    void dial();

    platform::state::Scope& scope_;
    std::function<CallDetails()> getCallDetails_;
};

}  // namespace corvala
