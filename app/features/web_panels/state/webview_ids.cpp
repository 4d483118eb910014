/*
 * Keeps the list of open panels of one type, oldest first, and ties each entry to its browser and
 * to the hub. addWebview appends an id; removeWebviewById tells the hub, disposes of the browser
 * and then drops the id. closeAll removes the panels one by one, and account pages first hear
 * through sayOffline that the user is offline.
 */
#include "app/features/web_panels/state/webview_ids.h"

#include <QUrl>

#include <algorithm>
#include <stdexcept>

#include "app/core/logging/app_log.h"
#include "app/features/web_panels/state/page_messages.h"
#include "app/features/web_panels/state/webview_hub.h"
#include "app/features/web_panels/state/webview_state.h"
#include "app/session/account/user.h"
#include "platform/finishes_within.h"

namespace corvala {
namespace {

bool isWebAddress(const std::string& url) {
    // QUrl lower-cases the scheme, so "HTTPS" passes as well; text without a scheme does not.
    const QString scheme = QUrl(QString::fromStdString(url)).scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

}  // namespace

WebviewId WebViewIdsNotifier::addWebview(std::optional<std::string> initialUrl) {
    if (type_ == WebviewUrlType::invite) {
        if (!initialUrl) throw std::invalid_argument("cannot create invite webview with null initialUrl");
        if (!isWebAddress(*initialUrl)) {
            throw std::invalid_argument("cannot create invite webview: only http and https addresses are opened");
        }
    }
    WebviewId id{std::move(initialUrl), type_};
    // Comes before the limit check, so opening a listed address again closes no other panel and
    // keeps its place.
    if (std::find(state().begin(), state().end(), id) != state().end()) return id;
    if (type_ == WebviewUrlType::invite && state().size() >= kMaxInvitePanels) {
        // A copy, because the removal replaces the list that front() refers into. One panel goes
        // before one comes, so the limit holds.
        const WebviewId oldest = state().front();
        removeWebviewById(oldest);
    }
    // A state left from an earlier panel with this id is not the new panel's.
    ref().invalidate(webviewStateProvider(id));
    // Read after the removal above; an earlier copy would bring the oldest panel back.
    auto open = state();
    open.push_back(id);
    setState(std::move(open));
    return id;
}

void WebViewIdsNotifier::removeWebviewById(const WebviewId& id) {
    ref().read(webviewHubProvider)->webviewIdRemoved(id);
    const auto panel = ref().notifier(webviewStateProvider(id));
    // A panel whose browser was never requested has nothing to dispose of. The disposal is not
    // awaited, so the list changes at once.
    if (panel->browserRequested()) runUnawaited(panel->state().controller->dispose(), "webview dispose");
    auto open = state();
    std::erase(open, id);
    setState(std::move(open));
}

std::optional<WebviewId> WebViewIdsNotifier::getFirst() const {
    if (state().empty()) return std::nullopt;
    return state().front();
}

QCoro::Task<> WebViewIdsNotifier::closeAll() {
    const auto self = keepAlive();
    ref().read(webviewHubProvider)->updateCurrentWebview(std::nullopt);
    // Loops over a copy, since each removal replaces the list.
    const std::vector<WebviewId> closing = state();
    for (const WebviewId& id : closing) {
        if (type_ == WebviewUrlType::account) co_await sayOffline(id);
        // The notifier may have been unmounted during the wait, and then nothing more is touched.
        if (!mounted()) co_return;
        removeWebviewById(id);
    }
}

QCoro::Task<> WebViewIdsNotifier::sayOffline(const WebviewId& id) {
    const auto self = keepAlive();
    const auto panel = ref().notifier(webviewStateProvider(id));
    const auto browser = panel->state().controller;
    // A browser that is not ready is skipped, so closing does not wait for it.
    if (!browser->isReady()) co_return;
    std::string script = presencePageMessage(ref().read(userProvider).userId, "offline");
    logging::appLog().debug("sending offline state (" + script + ") to account webview on closing");
    try {
        // The wait is bounded so that a hanging page cannot hold up the exit. A timeout or an
        // error is noted and closeAll still removes the panel.
        if (!co_await platform::finishesWithin(panel->executeJavaScript(std::move(script)), closingMessageLimit)) {
            logging::appLog().error("the account webview did not take the offline state in time");
        }
    } catch (...) {
        platform::reportException(std::current_exception(), "account webview on closing");
    }
}

}  // namespace corvala
