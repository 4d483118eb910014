#include "app/features/contacts/screens/contact_menu.h"

#include <QMenu>

#include "app/features/calls/state/calls.h"
#include "app/features/calls/state/transfer.h"
#include "app/features/calls/state/transfer_steps.h"
#include "app/features/chats/state/chats_notifier.h"
#include "app/features/contacts/screens/transfer_chooser.h"
#include "app/hub/app_state_notifier.h"
#include "app/services/sip/sip_state.h"
#include "app/session/instance/instance_handles.h"
#include "app/ui/icons/icon_storage.h"
#include "platform/core/guarded.h"
#include "platform/overlays/context_menu_host.h"

namespace corvala {

void startTransfer(QWidget& context, platform::state::Scope& scope, const CallDetails& details) {
    const std::optional<int> acdCall = scope.read(appStateControllerProvider).currentAcdCall;
    if (!acdCall) {
        transferToAlert(context, scope, details);
        return;
    }
    openTransfer(scope, *acdCall, details);
}

std::vector<ContactMenuAction> generateButtons(QWidget& context, platform::state::Scope& scope,
                                               const CallDetails& details) {
    const auto& texts = scope.read(textsProvider);
    const auto& images = icons::IconStorage::x16();
    std::vector<ContactMenuAction> actions;
    if (!scope.read(transferringCallProvider) && scope.read(isOneCallActiveProvider)) {
        actions.push_back({texts.activeCallsStartTransfer(), images.call_transfer(),
                           [&context, &scope, details] { startTransfer(context, scope, details); }});
    }
    if (details.contact.contactType == ContactType::domainUsers) {
        actions.push_back({texts.chat(), images.chat(), [&scope, contact = details.contact] {
                               scope.notifier(chatsProvider)->showChat(contact);
                           }});
    }
    return actions;
}

void openContactMenu(QWidget& context, platform::state::Scope& scope, const std::optional<CallDetails>& details,
                     QPoint globalPos) {
    if (!details) return;
    const auto actions = generateButtons(context, scope, *details);
    if (actions.empty()) return;
    auto* host = platform::overlays::ContextMenuHost::of(&context);
    if (!host) throw std::logic_error("a contact menu opens only inside a ContextMenuHost");
    auto* menu = new QMenu;
    for (const ContactMenuAction& action : actions) {
        if (!menu->isEmpty()) menu->addSeparator();
        auto* item = menu->addAction(action.icon.icon(), action.text);
        // Queued: the action may close what holds this menu.
        QObject::connect(
            item, &QAction::triggered, &context,
            [run = action.run] { platform::guarded(run, "contact menu"); }, Qt::QueuedConnection);
    }
    host->popup(menu, globalPos);
}

}  // namespace corvala
