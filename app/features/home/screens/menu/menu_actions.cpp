#include "app/features/home/screens/menu/menu_actions.h"

#include "app/features/contacts/state/directory.h"
#include "app/features/history/state/history_controller.h"
#include "app/session/instance/app_instance.h"
#include "app/session/window/details_panel.h"
#include "app/session/window/menu_key.h"
#include "app/session/window/window_state_notifier.h"

namespace corvala {

void refreshShownList(platform::state::Access& state) {
    if (state.read(menuKeyProvider) == MenuKey::history) {
        resetHistoryPagers(state, FirstPage::leftToTheList);
        return;
    }
    state.invalidate(domainUserContactGroupsProvider);
    state.invalidate(personalContactGroupsProvider);
    state.invalidate(domainContactGroupsProvider);
}

void toggleDetailsPanel(platform::state::Access& state) {
    const bool hide = !state.read(isDetailsPanelHidden);
    int width = WindowStateNotifier::signedInWidth;
    if (hide) {
        WindowPort& window = AppInstance::current().window();
        if (window.isMaximized()) window.unmaximize();
    } else {
        width = static_cast<int>(state.read(detailsWidthProvider));
    }
    if (width != 0) state.notifier(windowStateProvider)->changeWindowSize(width);
    state.set(isDetailsPanelHidden, hide);
}

}  // namespace corvala
