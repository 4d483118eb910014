/*
 * Builds still pictures of the call buttons and the volume controls in chosen situations. Each
 * scene first writes the situation into the fixture's scope and then creates the widgets over that
 * scope, because parts of the picture are read once while it is built. The public functions differ
 * in the state they set and the caption they pass; the two layout helpers do the rest.
 */
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/features/calls/screens/call_buttons.h"
#include "app/features/calls/state/calls.h"
#include "app/features/calls/state/dial_field.h"
#include "app/features/home/screens/dial/volume_control.h"
#include "app/services/devices/volumes.h"
#include "app/services/sip/sip_state.h"
#include "scene_parts.h"
#include "scenes.h"

namespace tour {
namespace {

using enum telvox::PjsipInvState;

// Lays out both kinds of call button, with their tooltips printed underneath so that a still
// picture shows them too. The tooltips are copied into captions here, so the scope must hold the
// scene's state before this is called; a later change would not reach the captions.
QWidget* callButtons(ScreenFixture& fixture, const QString& situation) {
    auto* column = new QVBoxLayout;
    column->setContentsMargins(16, 12, 16, 12);
    column->addWidget(caption(situation));
    auto* call = new corvala::CallControlIcon(fixture.scope(), true);
    auto* hangUp = new corvala::CallControlIcon(fixture.scope(), false);
    column->addWidget(row({call, hangUp}, 24));
    column->addWidget(caption(call->toolTip()));
    column->addWidget(caption(hangUp->toolTip()));
    column->addStretch();
    return page(column);
}

// Makes the given call the sole one in the scope. Its state is stored before its id is listed, so
// whoever reacts to the list finds the state already there.
void listCall(ScreenFixture& fixture, const corvala::CallState& call) {
    fixture.scope().set(corvala::callStateProvider(call.callId), call);
    fixture.scope().set(corvala::callIdsProvider, std::vector<int>{call.callId});
}

QWidget* volumes(ScreenFixture& fixture, const QString& situation) {
    fixture.scope().set(corvala::inputVolumeProvider, 0);
    fixture.scope().set(corvala::outputVolumeProvider, 60);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(16, 12, 16, 12);
    grid->addWidget(caption(situation), 0, 0, 1, 2);
    // Row 1 holds the pair with sliders and row 2 the pair without; row 0 is the caption, spanning
    // both columns.
    for (int line = 1; line <= 2; ++line) {
        const bool slider = line == 1;
        grid->addWidget(new corvala::VolumeControl(fixture.scope(), false, slider), line, 0);
        grid->addWidget(new corvala::VolumeControl(fixture.scope(), true, slider), line, 1);
    }
    // Column 2 and row 3 are empty and take the spare room, which keeps the controls at their own
    // size in the top left corner.
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(3, 1);
    return page(grid);
}

}  // namespace

QWidget* callButtonsIdle(ScreenFixture& fixture) { return callButtons(fixture, QStringLiteral("Idle")); }

QWidget* callButtonsNumberTyped(ScreenFixture& fixture) {
    fixture.scope().set(corvala::dialNumberProvider, std::string("201"));
    return callButtons(fixture, QStringLiteral("Number 201 typed"));
}

// The typed number is set along with the incoming call, so the picture shows which of the two the
// buttons follow when both are present.
QWidget* callButtonsRinging(ScreenFixture& fixture) {
    listCall(fixture, {.callId = 1, .callType = corvala::CallType::inc, .state = pjsipInvStateEarly});
    fixture.scope().set(corvala::isOneIncoming, true);
    fixture.scope().set(corvala::dialNumberProvider, std::string("201"));
    return callButtons(fixture, QStringLiteral("Ringing, 201 typed"));
}

QWidget* callButtonsInCall(ScreenFixture& fixture) {
    listCall(fixture, {.callId = 1, .state = pjsipInvStateConfirmed});
    return callButtons(fixture, QStringLiteral("In a call"));
}

QWidget* volumeControls(ScreenFixture& fixture) {
    return volumes(fixture, QStringLiteral("Microphone 0 %, speaker 60 %;\nwith and without slider"));
}

}  // namespace tour
