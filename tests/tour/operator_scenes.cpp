/*
 * Builds the scenes of the operator's panel in its various states. Data takes one path: a scene
 * describes a hub state with hubIn, panelIn writes it to the shownHub cell, and the overrides from
 * operatorHub make the panel's provider read that cell. Calls are added as provider state under
 * one shared id. A scene therefore depends on being run with one of the two override lists here,
 * or its hub state does not reach the panel.
 */
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "app/features/calls/state/calls.h"
#include "app/features/calls/state/operator_calls.h"
#include "app/features/operator/screens/blinking_label.h"
#include "app/features/operator/screens/operator_control.h"
#include "app/features/operator/screens/operator_panel_state.h"
#include "platform/overlays/context_menu_host.h"
#include "scene_parts.h"
#include "scenes.h"

namespace tour {

using corvala::AppPresence;
using corvala::AppState;
using corvala::CallState;
using enum telvox::PjsipInvState;

namespace {

// Ties the parts of a scene together: the caller's details, the call's state and the hub's current
// call must all use the same id.
constexpr int acdId = 3;

const auto shownHub = platform::state::cell(AppState{}, {.name = "shownHub"});

// Without acdCall the hub has no current call, as in the waiting, break, away and after-call
// scenes.
AppState hubIn(const char* word, bool ready, int second, std::optional<int> acdCall = std::nullopt) {
    return {.readyForCalls = ready,
            .currentStateSecond = second,
            .currentAcdCall = acdCall,
            .appPresence = AppPresence{.statusText = word}};
}

// The panel over that hub state, at the top of the page, its call coming
// from a caller with a long name.
QWidget* panelIn(ScreenFixture& fixture, const AppState& hub, std::optional<CallState> call = std::nullopt) {
    // All state is set before the panel is created, so that it is built from the finished scene.
    auto& scope = fixture.scope();
    corvala::CallDetails caller = corvala::CallDetails::unknown("300", "example.test");
    caller.contact.contactType = corvala::ContactType::domain;
    caller.contact.displayName = longName;
    scope.set(corvala::callDetailsProvider(acdId), caller);
    // The caller's details are set in every scene, the call's state only when one is passed.
    if (call) scope.set(corvala::callStateProvider(acdId), *call);
    scope.set(shownHub, hub);
    scope.set(corvala::lastAcdGroupIdProvider, corvala::AcdLatestInfo{.sipCallId = "acd-1", .acdGroupId = 1});
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    auto* panel = new corvala::OperatorControl(scope);
    column->addWidget(panel);
    // The stretch takes the height left over, which keeps the panel at the top instead of letting
    // it fill the page.
    column->addStretch();
    // The greeting is drawn where its blink is brightest.
    if (auto* greeting = panel->greeting()) greeting->blink()->setCurrentTime(corvala::BlinkingLabel::halfBlinkMs);
    return new platform::overlays::ContextMenuHost(page);
}

}  // namespace

std::vector<platform::state::Override> operatorHub() {
    // Watching the cell, rather than reading it once, makes the provider follow when panelIn sets
    // the hub state later.
    return {corvala::panelAppStateProvider.overrideWith([](platform::state::Ref& ref) { return ref.watch(shownHub); })};
}

// Joins the themes' overrides with the hub's, for a scene that needs both.
std::vector<platform::state::Override> operatorHubInAfterCallWork() {
    auto overrides = themesShown();
    auto hub = operatorHub();
    overrides.insert(overrides.end(), hub.begin(), hub.end());
    return overrides;
}

// 754 seconds are 12 minutes 34 seconds, so minutes and seconds both have two digits.
QWidget* operatorWaiting(ScreenFixture& fixture) { return panelIn(fixture, hubIn("Online", true, 754)); }

QWidget* operatorBreak(ScreenFixture& fixture) { return panelIn(fixture, hubIn("op_break", true, 312)); }

// The one scene here whose operator is not ready for calls; 65 seconds is just past a full minute.
QWidget* operatorAwayNotReady(ScreenFixture& fixture) { return panelIn(fixture, hubIn("op_away", false, 65)); }

// An incoming call not yet answered, hence the early state. Its greeting text is what the blinking
// label, if the panel has one, is there to show.
QWidget* operatorAlerting(ScreenFixture& fixture) {
    return panelIn(fixture, hubIn("op_alerting", true, 4, acdId),
                   CallState{.callId = acdId,
                             .callType = corvala::CallType::inc,
                             .state = pjsipInvStateEarly,
                             .isAcd = true,
                             .greeting = "Hello, you have reached the delivery line"});
}

// The talk time equals the hub's seconds, 95 in both, so the two counters agree in the picture.
QWidget* operatorConnectedTransfer(ScreenFixture& fixture) {
    return panelIn(fixture, hubIn("op_connected", true, 95, acdId),
                   CallState{.callId = acdId,
                             .callType = corvala::CallType::inc,
                             .talkTime = 95,
                             .isTransferring = true,
                             .state = pjsipInvStateConfirmed,
                             .isAcd = true});
}

// The second call is set up first, because the panel is created in the call that follows. The
// panel's own call is the same as in the transfer scene.
QWidget* operatorConference(ScreenFixture& fixture) {
    answeredAttendedTransfer(fixture, acdId, "200");
    return operatorConnectedTransfer(fixture);
}

QWidget* operatorAftercall(ScreenFixture& fixture) { return panelIn(fixture, hubIn("op_aftercall", true, 21)); }

}  // namespace tour
