/*
 * Two window-level actions that work purely through shared state: one reloads the list on show,
 * the other hides or shows the details panel and resizes the window to match.
 */
#include "app/pages/menu/menu_actions.h"

#include "app/calls/main_screen.h"
#include "app/instance/app_instance.h"
#include "app/state/contacts/directory.h"
#include "app/state/details_panel.h"
#include "app/state/history/history_controller.h"
#include "app/state/window_state_notifier.h"

namespace corvala {

void refreshShownList(platform::state::Access& state) {
    // In the history view just the pagers are reset; the three contact group lists are left as
    // they are, and the other way round.
    if (state.read(menuKeyProvider) == MenuKey::history) {
        resetHistoryPagers(state, FirstPage::leftToTheList);
        return;
    }
    state.invalidate(domainUserContactGroupsProvider);
    state.invalidate(personalContactGroupsProvider);
    state.invalidate(domainContactGroupsProvider);
}

void toggleDetailsPanel(platform::state::Access& state) {
    // The value the flag will have afterwards: true means that this call hides the panel.
    const bool hide = !state.read(isDetailsPanelHidden);
    int width = WindowStateNotifier::signedInWidth;
    if (hide) {
        WindowPort& window = AppInstance::current().window();
        // A maximized window is restored first, so that the width below applies to a normal
        // window.
        if (window.isMaximized()) window.unmaximize();
    } else {
        // The cast drops any fraction, and a width of 0 skips the resize below while the panel
        // still appears.
        width = static_cast<int>(state.read(detailsWidthProvider));
    }
    // Qt sizes the window at once, so the panel may follow straight away.
    if (width != 0) state.notifier(windowStateProvider)->changeWindowSize(width);
    state.set(isDetailsPanelHidden, hide);
}

}  // namespace corvala
