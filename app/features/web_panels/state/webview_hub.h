#pragma once

#include <memory>
#include <optional>

#include "app/core/models/presence_records.h"
#include "platform/state/declare.h"

namespace corvala {

// What the web panels need of the app-state hub: which panel is current,
// the user's presence, which the account page is told, and the campaign the
// account page runs. The hub implements it
// and the main window's scope provides it; until then panels have no current
// one and no presence. Main thread only.
class WebviewHub {
public:
    virtual ~WebviewHub() = default;

    virtual void updateCurrentWebview(const std::optional<WebviewId>& /*webview*/) {}
    // Called while the removed panel is still listed.
    virtual void webviewIdRemoved(const WebviewId& /*webview*/) {}
    virtual std::optional<AppPresence> presence() const { return std::nullopt; }
    virtual std::optional<Campaign> currentCampaign() const { return std::nullopt; }
    // Makes the campaign current and starts it; ignored while one is current.
    virtual void startNewCampaign(const Campaign& /*campaign*/) {}
    virtual void finishCampaign() {}
};

inline const auto webviewHubProvider = platform::state::derived(
    [](platform::state::Ref&) -> std::shared_ptr<WebviewHub> { return std::make_shared<WebviewHub>(); },
    {.name = "webviewHubProvider"});

// The panel in front as the hub holds it, for views that follow it; the
// main window's scope derives it from the hub's state.
inline const auto currentWebviewProvider = platform::state::derived(
    [](platform::state::Ref&) -> std::optional<WebviewId> { return std::nullopt; },
    {.name = "currentWebviewProvider"});

}  // namespace corvala
