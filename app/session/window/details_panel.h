#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/state/state.h"

class QWidget;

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

// Makes the view that DetailsView::webview shows in the details panel.
using DetailsViewFactory = std::function<QWidget*(platform::state::Scope& scope, QWidget* parent)>;

// The maker of the web-panel view; set by the web panels. Without one the
// panel stays empty for DetailsView::webview as well.
inline const auto webviewDetailsFactoryProvider =
    platform::state::cell(std::shared_ptr<const DetailsViewFactory>(), {.name = "webviewDetailsFactoryProvider"});

}  // namespace corvala
