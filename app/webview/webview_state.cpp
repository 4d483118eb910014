/*
 * Hands a script to the earliest opened account panel still listed, found through the id registry
 * and reached through its state notifier.
 */
#include "app/webview/webview_state.h"

#include "app/webview/webview_ids.h"

namespace corvala {

void postToAccountPage(platform::state::Access& state, std::string script) {
    const auto account = state.notifier(webviewIdsProvider(WebviewUrlType::account))->getFirst();
    if (!account) return;
    state.notifier(webviewStateProvider(*account))->executeJavaScript(std::move(script));
}

}  // namespace corvala
