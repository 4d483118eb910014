/*
 * Builds the popup menu of one call from a snapshot of its state: each entry gets its icon, text
 * and action when the menu opens, and a chosen action runs later from the event loop with the
 * values captured then.
 */
#include "app/features/calls/screens/active_call_menu.h"

#include <QMenu>
#include <functional>
#include <stdexcept>

#include "app/features/calls/state/active_call_actions.h"
#include "app/session/instance/instance_handles.h"
#include "app/ui/icons/icon_storage.h"
#include "platform/core/guarded.h"
#include "platform/overlays/context_menu_host.h"

namespace corvala {

bool openActiveCallMenu(QWidget& row, platform::state::Scope& scope, const CallState& call,
                        QPoint globalPos) {
    if (call.state != telvox::PjsipInvState::pjsipInvStateConfirmed) return false;
    auto* host = platform::overlays::ContextMenuHost::of(&row);
    if (!host) throw std::logic_error("an active call's menu opens only inside a ContextMenuHost");
    const auto& texts = scope.read(textsProvider);
    const auto& images = icons::IconStorage::x16();
    // Copied, since the actions run after this function has returned, when `call` may be gone.
    const int callId = call.callId;
    auto* menu = new QMenu;
    // The row is the connection's context object: if it is destroyed before the queued call is
    // delivered, Qt drops the action.
    auto add = [&](const icons::SvgGenImage& image, const QString& text, std::function<void()> run) {
        auto* item = menu->addAction(image.icon(), text);
        // Queued: the action may rebuild the row this menu belongs to.
        QObject::connect(
            item, &QAction::triggered, &row, [run = std::move(run)] { platform::guarded(run, "active call menu"); },
            Qt::QueuedConnection);
    };
    // The action gets the recording state its text was chosen by, not the state at the time of the
    // click.
    add(images.call_recording(), call.isRecording ? texts.activeCallsTurnOffRec() : texts.activeCallsTurnOnRec(),
        [&scope, callId, recording = call.isRecording] { toggleRecording(scope, callId, recording); });
    add(images.call_transfer(),
        call.isTransferring ? texts.activeCallsStopTransfer() : texts.activeCallsStartTransfer(),
        [&scope, callId] { toggleTransfer(scope, callId); });
    add(images.call_pause(), call.hold ? texts.unhold() : texts.hold(), [&scope, callId] { toggleHold(scope, callId); });
    // Icon and text show what a click will do: a muted call offers micro and turnOnMicro.
    add(call.muted ? images.micro() : images.micro_off(), call.muted ? texts.turnOnMicro() : texts.turnOffMicro(),
        [&scope, callId] { toggleMicrophone(scope, callId); });
    host->popup(menu, globalPos);
    return true;
}

}  // namespace corvala
