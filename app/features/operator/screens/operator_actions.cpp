/*
 * Turns presses of the operator panel's buttons, and picks from its context menu, into requests to
 * the call control port or to the shared call functions. Button actions look up the presence and
 * the call when they run, whereas menu items keep the call id and the recording flag found when
 * the menu was opened. Both run inside platform::guarded with the same label for the place.
 */
#include "app/features/operator/screens/operator_actions.h"

#include <QMenu>
#include <functional>
#include <stdexcept>

#include "app/features/calls/state/active_call_actions.h"
#include "app/features/calls/state/call_control_port.h"
#include "app/features/calls/state/calls.h"
#include "app/features/calls/state/transfer.h"
#include "app/features/operator/screens/operator_panel_state.h"
#include "app/session/instance/instance_handles.h"
#include "app/ui/icons/icon_storage.h"
#include "platform/core/guarded.h"
#include "platform/overlays/context_menu_host.h"

namespace corvala {
namespace {

constexpr const char* where = "operator panel";

std::optional<CallState> acdCall(platform::state::Scope& scope) {
    const auto id = scope.read(panelAcdCallProvider);
    if (!id) return std::nullopt;
    return scope.read(callStateProvider(*id));
}

void act(platform::state::Scope& scope, OperatorAction action) {
    const auto port = scope.read(callControlPortProvider);
    const auto presence = scope.read(panelPresenceProvider);
    const auto call = scope.read(panelAcdCallProvider);
    switch (action) {
        case OperatorAction::takeBreak:
            return changeState(scope, presence, "op_break");
        case OperatorAction::endState:
            return changeState(scope, presence, "Online");
        case OperatorAction::readyForCalls:
            // The port is told first, so if that call throws, the presence is not switched to
            // "Online".
            port->readyToRecieveCalls(true);
            return changeState(scope, presence, "Online");
        case OperatorAction::acceptCall:
            if (call) port->answerCall(*call);
            return;
        // Refusing a ringing call and ending a running one are the same hang-up; only the buttons
        // differ.
        case OperatorAction::declineCall:
        case OperatorAction::stopCall:
            if (call) port->hangupCall(*call);
            return;
        case OperatorAction::toggleTransfer:
            if (call) toggleTransfer(scope, *call);
            return;
    }
}

}  // namespace

void changeState(platform::state::Scope& scope, const std::optional<AppPresence>& presence, const std::string& word) {
    // A whole presence is sent, so the copy keeps the other fields: from one with "op_aftercall"
    // and the word "Online", only statusText differs. An absent presence is passed on as absent.
    std::optional<AppPresence> next = presence;
    if (next) next->statusText = word;
    scope.read(callControlPortProvider)->updatePresence(next);
}

void runOperatorAction(platform::state::Scope& scope, OperatorAction action) {
    platform::guarded([&] { act(scope, action); }, where);
}

bool openOperatorMenu(QWidget& strip, platform::state::Scope& scope, QPoint globalPos) {
    const auto call = acdCall(scope);
    // This test comes before the host lookup, so a call still ringing, or no call, gives false
    // even outside a ContextMenuHost.
    if (!call || call->state != telvox::PjsipInvState::pjsipInvStateConfirmed) return false;
    auto* host = platform::overlays::ContextMenuHost::of(&strip);
    if (!host) throw std::logic_error("the operator panel's menu opens only inside a ContextMenuHost");
    const auto& texts = scope.read(textsProvider);
    const auto& images = icons::IconStorage::x16();
    auto* menu = new QMenu;
    auto add = [&](const icons::SvgGenImage& image, const QString& text, std::function<void()> run) {
        auto* item = menu->addAction(image.icon(), text);
        // Queued: the action may rebuild the strip this menu belongs to.
        QObject::connect(
            item, &QAction::triggered, &strip, [run = std::move(run)] { platform::guarded(run, where); },
            Qt::QueuedConnection);
    };
    // The id is copied because the items run after this function has returned, when the local call
    // record no longer exists. The scope is captured by reference and must outlive the menu's
    // actions.
    const int callId = call->callId;
    // The same operations as an active call's menu: the record changes with
    // the request, and a consultation of this call ends with its transfer.
    add(images.call_recording(), call->isRecording ? texts.activeCallsTurnOffRec() : texts.activeCallsTurnOnRec(),
        [&scope, callId, recording = call->isRecording] { toggleRecording(scope, callId, recording); });
    if (!scope.read(transferringCallProvider)) {
        add(images.call_transfer(),
            call->isTransferring ? texts.activeCallsStopTransfer() : texts.activeCallsStartTransfer(),
            [&scope, callId] { toggleTransfer(scope, callId); });
    }
    host->popup(menu, globalPos);
    return true;
}

}  // namespace corvala
