/*
 * Keeps the list of open panels of one kind, where a panel is identified by its address and kind
 * together, so the same address is never listed twice.
 */
#include "app/webview/webview_ids.h"

#include <algorithm>
#include <stdexcept>

#include "app/webview/webview_state.h"

namespace corvala {

WebviewId WebViewIdsNotifier::addWebview(std::optional<std::string> initialUrl) {
    if (type_ == WebviewUrlType::invite && !initialUrl) {
        throw std::invalid_argument("cannot create invite webview with null initialUrl");
    }
    WebviewId id{std::move(initialUrl), type_};
    if (std::find(state().begin(), state().end(), id) != state().end()) return id;
    // A state left from an earlier panel with this id is not the new panel's.
    ref().invalidate(webviewStateProvider(id));
    // Changes a copy and publishes it through setState.
    auto open = state();
    open.push_back(id);
    setState(std::move(open));
    return id;
}

std::optional<WebviewId> WebViewIdsNotifier::getFirst() const {
    if (state().empty()) return std::nullopt;
    return state().front();
}

QCoro::Task<> WebViewIdsNotifier::closeAll() {
    // Panel states are not reset here; addWebview does that when an id is opened again.
    setState({});
    co_return;
}

}  // namespace corvala
