#pragma once

#include "platform/state/access.h"

namespace corvala {

// Loads the list the home page shows again: the history pagers of all, inc,
// out and missing (in this order) start over from their first page, or the
// three directories are fetched anew.
void refreshShownList(platform::state::Access& state);

// Shows the details panel beside the page column, or hides it. Hiding takes
// the window out of the maximised state and narrows it to 425 px; showing
// widens it to detailsWidthProvider (no resize while that is 0). The height
// stays; isDetailsPanelHidden changes at once, and the window's animated
// frames on the way to its new width leave it so.
void toggleDetailsPanel(platform::state::Access& state);

}  // namespace corvala
