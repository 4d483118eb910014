/*
 * Ties the account page's browser to the account's address, token and presence. Providers push a
 * changed address or token towards the browser, while the browser's signals come back as page
 * messages, presence updates or reloads. The signal connections capture this object and are
 * therefore stored and cut by hand, both on disposal and in the destructor.
 */
#include "app/features/web_panels/state/account_panel.h"

#include "app/core/logging/app_log.h"
#include "app/features/web_panels/state/account_page_messages.h"
#include "app/features/web_panels/state/page_messages.h"
#include "app/features/web_panels/state/webview_hub.h"
#include "app/session/account/token_notifier.h"
#include "app/session/account/user.h"
#include "platform/core/guarded.h"

namespace corvala {
namespace {

using webpane::CefPageLoadingState;
using webpane::CefWebviewController;
using webpane::CefWebviewEvent;

}  // namespace

WebViewAccountStateNotifier::WebViewAccountStateNotifier(platform::state::Ref& ref, const WebviewId& id)
    : WebViewStateNotifier(ref, id) {
    ref.listen(
        accountUrlProvider, [this](const std::string& url) { setUrl(url); },
        platform::state::Fire::immediately);
    ref.listen(
        tokenProvider,
        [this](const TokenControl& tokens) {
            // A browser that is not ready gets no token here; browserOptions() supplies the token
            // known when the options are read.
            if (tokens.nimboApiToken && controller().isReady()) {
                runUnawaited(controller().setToken(*tokens.nimboApiToken), "account webview token");
            }
        },
        platform::state::Fire::immediately);
    auto* browser = &controller();
    // These connections name no receiver object, so Qt would not end them along with this
    // notifier.
    ownListeners_.push_back(QObject::connect(browser, &CefWebviewController::loadingStateChanged,
                                             [this](CefPageLoadingState loading) {
                                                 if (loading == CefPageLoadingState::navigationCompleted) sendPresence();
                                             }));
    ownListeners_.push_back(QObject::connect(browser, &CefWebviewController::browserEvent,
                                             [this](CefWebviewEvent event) { onBrowserEvent(event); }));
    ownListeners_.push_back(QObject::connect(browser, &CefWebviewController::webMessage,
                                             [this](const webpane::Json& message) { onPageMessage(message); }));
    ownListeners_.push_back(QObject::connect(browser, &CefWebviewController::webMessageError,
                                             [](const std::string& error) {
                                                 platform::reportError("account webview message: " + error);
                                             }));
    ref.onDispose([this] {
        for (const auto& listener : ownListeners_) QObject::disconnect(listener);
        cancelReload();
    });
}

WebViewAccountStateNotifier::~WebViewAccountStateNotifier() {
    for (const auto& listener : ownListeners_) QObject::disconnect(listener);
    cancelReload();
}

webpane::BrowserOptions WebViewAccountStateNotifier::browserOptions() const {
    // Without a token the browser gets an empty string. The one allowed origin is taken from the
    // address held at the time of the call.
    return {.token = ref().read(tokenProvider).nimboApiToken.value_or(""), .accessToken = "", .allowedOrigins = {originOf(url())}};
}

void WebViewAccountStateNotifier::onPageMessage(const webpane::Json& message) {
    if (!mounted()) return;
    // The handler throws for a message it cannot read, and the guard keeps that from passing into
    // the code that emitted the signal.
    platform::guarded([&] { handleAccountPageMessage(ref(), message); }, "account webview message");
}

void WebViewAccountStateNotifier::onBrowserEvent(CefWebviewEvent event) {
    if (!mounted()) return;
    if (event == CefWebviewEvent::cookiesCleared) reloadThroughBlank();
    if (event == CefWebviewEvent::tokenUpdated) runUnawaited(initOrRefresh(), "account webview");
}

// The page is dropped before it is loaded again, so that it starts without
// what it kept of the cleared session.
void WebViewAccountStateNotifier::reloadThroughBlank() {
    // Drops a reload still waiting for its blank page, so that two clearings in a row leave one
    // follow-up load.
    cancelReload();
    // Connected before the blank page is requested, so that its completion cannot be missed.
    reload_ = QObject::connect(&controller(), &CefWebviewController::loadingStateChanged,
                               [this](CefPageLoadingState loading) {
                                   if (loading != CefPageLoadingState::navigationCompleted) return;
                                   // Must come before the load: otherwise the account page's own
                                   // completed navigation would start another load, and so on
                                   // without end.
                                   cancelReload();
                                   runUnawaited(controller().loadUrl(url()), "account webview reload");
                               });
    runUnawaited(controller().loadUrl("about:blank"), "account webview reload");
}

void WebViewAccountStateNotifier::cancelReload() { QObject::disconnect(reload_); }

void WebViewAccountStateNotifier::sendPresence() {
    if (!mounted()) return;
    const auto presence = ref().read(webviewHubProvider)->presence();
    // The status text is passed as a view into presence, which stays alive until the script is
    // built. Without a presence the page still gets the user id, with no status text.
    std::string script =
        presencePageMessage(ref().read(userProvider).userId,
                            presence ? std::optional<std::string_view>(presence->statusText) : std::nullopt);
    logging::appLog().debug("sending " + script + " to webview");
    runUnawaited(controller().executeJavaScript(std::move(script)), "account webview presence");
}

}  // namespace corvala
