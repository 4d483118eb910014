#pragma once

// The operator card panel as the call rules see it.

#include <optional>
#include <string>

#include "app/core/models/presence_records.h"
#include "platform/state/declare.h"

namespace corvala {

// The operator card is the panel of its kind without an address.
inline const WebviewId operatorCardId{std::nullopt, WebviewUrlType::operatorCard};

// The overlay over the operator card's tab while a card is being created, or
// its error.
struct WebViewProviderCardNewCardLoadingState {
    bool isError = false;
    std::string text;

    friend bool operator==(const WebViewProviderCardNewCardLoadingState&,
                           const WebViewProviderCardNewCardLoadingState&) = default;
};

// Absent: no overlay.
inline const auto webViewProviderCardNewCardLoadingStateProvider =
    platform::state::cell(std::optional<WebViewProviderCardNewCardLoadingState>(),
                          {.name = "webViewProviderCardNewCardLoadingStateProvider"});

}  // namespace corvala
