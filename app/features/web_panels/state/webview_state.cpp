/*
 * Builds the state behind each web panel and drives its browser. makeWebviewState picks the
 * notifier class by the id's kind; the base constructor makes the controller and copies the
 * browser's status and title signals into the state. The browser itself comes later, when
 * initialize passes on the start and options that the subclass supplies. postToAccountPage sends a
 * script to the first account panel through that panel's executeJavaScript. Tasks nobody awaits go
 * through runUnawaited, so that their exceptions are reported rather than lost.
 */
#include "app/features/web_panels/state/webview_state.h"

#include <QUrl>
#include <stdexcept>

#include "app/features/web_panels/state/account_panel.h"
#include "app/features/web_panels/state/browser_host.h"
#include "app/features/web_panels/state/operator_card_panel.h"
#include "app/features/web_panels/state/webview_ids.h"
#include "platform/core/ascii_text.h"
#include "platform/core/enum_table.h"
#include "platform/core/guarded.h"

namespace corvala {
namespace {

// The controller holds on to the host it was made with.
std::shared_ptr<webpane::CefWebviewController> newController(std::shared_ptr<platform::plugins::PluginHost> host) {
    auto* controller = new webpane::CefWebviewController(*host);
    // The controller is constructed from a plain reference, so the deleter carries a shared_ptr to
    // the host: the host cannot go away before the controller has been deleted.
    return {controller, [host](webpane::CefWebviewController* c) { delete c; }};
}

// Takes both arguments by value because they must live in the coroutine frame: runUnawaited
// returns at the first suspension, while the task may still be running.
QCoro::Task<> reportFailure(QCoro::Task<> task, std::string where) {
    try {
        co_await std::move(task);
    } catch (...) {
        platform::reportException(std::current_exception(), where);
    }
}

}  // namespace

std::string WebviewState::toString() const {
    return "WebviewState(currentZoom: " + std::to_string(currentZoom) +
           ", controller: " + (controller ? "CefWebviewController(" + std::to_string(controller->browserId()) + ")" : "null") +
           ", isReady: " + (isReady ? "true" : "false") + ", currentTitle: " + currentTitle.value_or("null") +
           ", webviewStatus: " + std::string(platform::enumName(webviewStatus)) + ")";
}

WebViewStateNotifier::WebViewStateNotifier(platform::state::Ref& ref, const WebviewId& id)
    : Notifier(ref, WebviewState{.controller = newController(ref.read(browserHostProvider))}), id_(id) {
    auto* browser = state().controller.get();
    // These connections have no context object, so Qt does not drop them when this notifier dies.
    // The lambdas capture `this`, and the shared controller can outlive it, hence the handles kept
    // in listeners_.
    listeners_.push_back(QObject::connect(browser, &webpane::CefWebviewController::statusChanged,
                                          [this](webpane::CefWebviewStatus status) {
                                              WebviewState next = state();
                                              next.webviewStatus = status;
                                              setState(std::move(next));
                                          }));
    listeners_.push_back(QObject::connect(browser, &webpane::CefWebviewController::titleChanged,
                                          [this](const std::string& title) {
                                              WebviewState next = state();
                                              // An empty title is stored as an empty string, which
                                              // stays distinct from the null that means no title
                                              // was reported.
                                              next.currentTitle = std::string(platform::utf8Prefix(title, kMaxTitleBytes));
                                              setState(std::move(next));
                                          }));
    ref.onDispose([this] { destroyListeners(); });
}

WebViewStateNotifier::~WebViewStateNotifier() { destroyListeners(); }

QCoro::Task<> WebViewStateNotifier::initialize() {
    const auto self = keepAlive();
    // `self` and this copy of the shared_ptr keep the notifier and the controller alive while the
    // coroutine is suspended.
    const auto browser = state().controller;
    BrowserStart start = browserStart();
    // Set before the first suspension, so a second shown() that comes while the browser is still
    // being created does not start it again.
    browserRequested_ = true;
    co_await browser->initialize(start.isHTML, std::move(start.start), browserOptions());
}

QCoro::Task<> WebViewStateNotifier::initOrRefresh() {
    const auto self = keepAlive();
    if (!controller().isReady()) co_await initialize();
}

// Runs on disposal and again from the destructor; clearing the list makes the second run do
// nothing.
void WebViewStateNotifier::destroyListeners() {
    for (const auto& listener : listeners_) QObject::disconnect(listener);
    listeners_.clear();
}

QCoro::Task<> WebViewStateNotifier::executeJavaScript(std::string script) {
    const auto self = keepAlive();
    const auto browser = state().controller;
    co_await browser->executeJavaScript(std::move(script));
}

WebViewInviteUrlStateNotifier::WebViewInviteUrlStateNotifier(platform::state::Ref& ref, const WebviewId& id)
    : WebViewStateNotifier(ref, id) {
    // The dereference relies on the check in makeWebviewState, which throws for an invite id
    // without an address.
    setUrl(*id.initialUrl);
}

webpane::BrowserOptions WebViewInviteUrlStateNotifier::browserOptions() const {
    webpane::BrowserOptions options;
    options.ownProfile = true;
    return options;
}

void WebViewInviteUrlStateNotifier::shown() {
    if (!browserRequested()) runUnawaited(initialize(), "invite webview");
}

std::shared_ptr<WebViewStateNotifier> makeWebviewState(platform::state::Ref& ref, const WebviewId& id) {
    switch (id.type) {
        case WebviewUrlType::invite: {
            if (!id.initialUrl) throw std::invalid_argument("cannot create invite webview without initial url!");
            return std::make_shared<WebViewInviteUrlStateNotifier>(ref, id);
        }
        case WebviewUrlType::account:
            return std::make_shared<WebViewAccountStateNotifier>(ref, id);
        case WebviewUrlType::operatorCard:
            break;
    }
    // The card's start() is a separate call, made once a shared_ptr owns the notifier.
    auto card = std::make_shared<WebViewCardStateNotifier>(ref, id);
    card->start();
    return card;
}

// Pages that differ only in path, query, fragment or user info get the same origin; a different
// explicit port gives a different one.
std::string originOf(const std::string& url) {
    return QUrl(QString::fromStdString(url))
        .adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
        .toString()
        .toStdString();
}

// Dropping the returned task does not cancel it: a QCoro coroutine runs on until it finishes.
void runUnawaited(QCoro::Task<> task, std::string where) { reportFailure(std::move(task), std::move(where)); }

void postToAccountPage(platform::state::Access& state, std::string script) {
    const auto account = state.notifier(webviewIdsProvider(WebviewUrlType::account))->getFirst();
    if (!account) return;
    runUnawaited(state.notifier(webviewStateProvider(*account))->executeJavaScript(std::move(script)),
                 "account webview script");
}

}  // namespace corvala
