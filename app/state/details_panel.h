#pragma once

#include <optional>

#include "platform/state/state.h"

namespace corvala {

// What the details panel beside the main column shows.
enum class DetailsView { empty, webview };

// The details panel is hidden.
inline const auto isDetailsPanelHidden = platform::state::cell(true, {.name = "isDetailsPanelHidden"});
// The view in the details panel; absent before sign-in and after sign-out.
inline const auto detailsProvider =
    platform::state::cell(std::optional<DetailsView>(), {.name = "detailsProvider"});
// The main window's width with the details panel shown, in pixels.
inline const auto detailsWidthProvider = platform::state::cell(0.0, {.name = "detailsWidthProvider"});

}  // namespace corvala
