/*
 * Keeps the operator card's browser in step with the operator's session. Changes of the domain
 * settings and the service-bus token are queued as reactions that drain runs one at a time, while
 * browser signals are handled as they come. A sign-out sets loggingOut_, which holds the queue;
 * the cookiesCleared event then leads to about:blank, and onBlankLoaded releases the queue.
 * awaitingBlank_, onBlank_ and reset_ record how far the browser is on that path, and reloadCard
 * brings the card back.
 */
#include "app/features/web_panels/state/operator_card_panel.h"

#include <QString>
#include <QUrl>
#include <stdexcept>

#include "app/core/logging/app_log.h"
#include "app/core/logging/excerpt.h"
#include "app/core/models/webview_messages.h"
#include "app/features/web_panels/state/operator_card_gateway.h"
#include "app/session/account/domain.h"
#include "app/session/account/token_notifier.h"
#include "app/session/account/user.h"
#include "platform/core/console.h"
#include "platform/core/enum_table.h"
#include "platform/core/guarded.h"

namespace corvala {
namespace {

using webpane::CefPageLoadingState;
using webpane::CefWebviewController;
using webpane::CefWebviewEvent;

const std::string kLogPrefix = "webviewdbgr WebViewCardStateNotifier ";
const std::string kNotHttps = "operator card: the card address is not https, so its login form is not sent";

// No token control at all counts the same as one without a token.
std::optional<std::string> serviceBusToken(const TokenControl* tokens) {
    return tokens ? tokens->pellixToken : std::nullopt;
}

}  // namespace

WebViewCardStateNotifier::WebViewCardStateNotifier(platform::state::Ref& ref, const WebviewId& id)
    : WebViewStateNotifier(ref, id) {
    auto* browser = &controller();
    ownListeners_.push_back(QObject::connect(browser, &CefWebviewController::webMessage,
                                             [this](const webpane::Json& message) { onPageMessage(message); }));
    ownListeners_.push_back(QObject::connect(browser, &CefWebviewController::titleChanged, [this](const std::string& title) {
        if (mounted()) logging::appLog().debug(kLogPrefix + "change title to " + logging::excerpt(title));
    }));
    ownListeners_.push_back(
        QObject::connect(browser, &CefWebviewController::loadingStateChanged, [this](CefPageLoadingState loading) {
            if (loading == CefPageLoadingState::navigationCompleted) onNavigationCompleted();
        }));
    ownListeners_.push_back(QObject::connect(browser, &CefWebviewController::browserEvent,
                                             [this](CefWebviewEvent event) { onBrowserEvent(event); }));
    // The listeners capture this, so they are cut at disposal; the destructor does it again for an
    // object that goes without one. Disconnecting twice has no further effect.
    ref.onDispose([this] {
        for (const auto& listener : ownListeners_) QObject::disconnect(listener);
    });
}

void WebViewCardStateNotifier::start() {
    // Fires at once, so settings that are already there are handled and not just later changes.
    ref().listen(
        domainSettingsProvider,
        [this](const DomainSettingsValue& settings) {
            // The settings are copied into the reaction, which may run long after this callback
            // has returned.
            enqueue([this, settings] { return onDomainSettings(settings); });
        },
        platform::state::Fire::immediately);
    ref().listen(
        tokenProvider,
        [this](const TokenControl* previous, const TokenControl& next) {
            auto before = serviceBusToken(previous);
            // Other changes of the token control queue nothing. From token A to none is a
            // sign-out, from none to A a sign-in, and from A to A stops here.
            if (before == next.pellixToken) return;
            enqueue([this, before, after = next.pellixToken] { return onServiceBusToken(before, after); });
        },
        platform::state::Fire::immediately);
}

WebViewCardStateNotifier::~WebViewCardStateNotifier() {
    for (const auto& listener : ownListeners_) QObject::disconnect(listener);
}

std::string WebViewCardStateNotifier::initGateWayTo112() const {
    const auto& session = ref().read(authorizationDataProvider);
    return cardGatewayPage(url(), {.userName = ref().read(userProvider).userName,
                                   .password = session ? session->password : std::nullopt,
                                   .domainName = ref().read(domainProvider).domainName});
}

webpane::BrowserOptions WebViewCardStateNotifier::browserOptions() const {
    // Type 1 signs in through its form and gets no token here; other types get the current one, or
    // an empty string when there is none.
    const std::string accessToken = cardType_ == 1 ? "" : ref().read(tokenProvider).pellixToken.value_or("");
    return {.token = "", .accessToken = accessToken, .allowedOrigins = {originOf(url())}};
}

WebViewStateNotifier::BrowserStart WebViewCardStateNotifier::browserStart() const {
    // Type 1 starts from a built page, not an address, because its login data has to be posted.
    if (cardType_ == 1) return {.isHTML = true, .start = initGateWayTo112()};
    if (url().empty()) throw std::runtime_error("operator card: no card address");
    return {.isHTML = false, .start = url()};
}

// If a drain is already running, the new one returns at once and the running loop picks the
// reaction up.
void WebViewCardStateNotifier::enqueue(Reaction reaction) {
    pending_.push_back(std::move(reaction));
    runUnawaited(drain(), "operator card");
}

// Runs the reactions one after another in their order, and none while a
// sign-out waits for the cleared cookies.
QCoro::Task<> WebViewCardStateNotifier::drain() {
    if (draining_) co_return;
    // Callers do not await this coroutine, so it must keep the notifier alive across its own
    // suspensions.
    const auto self = keepAlive();
    draining_ = true;
    // Tested again after each reaction, since a reaction can itself set loggingOut_. What is held
    // back stays in pending_ until onBlankLoaded drains again.
    while (mounted() && !loggingOut_ && !pending_.empty()) {
        // Taken off the queue before the co_await, because new reactions may be queued while this
        // one is suspended.
        Reaction reaction = std::move(pending_.front());
        pending_.pop_front();
        // A failed reaction is reported and the next one runs. An exception leaving the loop would
        // keep draining_ true and block all later reactions.
        try {
            co_await reaction();
        } catch (...) {
            platform::reportException(std::current_exception(), "operator card");
        }
    }
    draining_ = false;
}

QCoro::Task<> WebViewCardStateNotifier::onDomainSettings(DomainSettingsValue settings) {
    const auto self = keepAlive();
    if (settings.isLoading()) {
        if (controller().isReady()) setReady(false);
        co_return;
    }
    // An error beside an older value is passed over and the value used; without a value it goes to
    // drain, which reports it.
    if (settings.hasError() && !settings.hasValue()) std::rethrow_exception(settings.error);
    if (!settings.value || !*settings.value) co_return;
    const auto session = ref().read(authorizationDataProvider);
    if (!session || !session->isOperator) co_return;
    setUrl((*settings.value)->s112Url);
    cardType_ = (*settings.value)->s112Type;
    // Remembers whose settings these are, so that cardIsTheOperators can refuse them for a later
    // session. The weak pointer does not keep an ended session alive.
    settingsOwner_ = session;
    // Only type 1 is loaded on its settings; the token reaction deals with the other types.
    if (cardType_ != 1) co_return;
    if (!cardAddressUsable()) {
        logging::appLog().error(kNotHttps);
        co_return;
    }
    logging::appLog().debug(kLogPrefix + "got type 1, refreshing now");
    // After a sign-out the browser still exists but has dropped its card, so the page is loaded
    // into it; otherwise initOrRefresh takes over.
    if (reset_ && controller().isReady()) {
        co_await reloadCard();
    } else {
        co_await initOrRefresh();
    }
}

QCoro::Task<> WebViewCardStateNotifier::onServiceBusToken(std::optional<std::string> previous,
                                                          std::optional<std::string> next) {
    const auto self = keepAlive();
    // Only a token that went away is a sign-out; a first or a replaced token is handled further
    // down.
    if (previous && !next) {
        // A card without a browser has no page to drop, and no cleared
        // cookies would ever end the wait.
        if (!browserRequested()) {
            // loggingOut_ stays false here, so the queue goes on for the next operator.
            reset_ = true;
            co_return;
        }
        // Set before the co_await below, so a blank page that completes during that wait is taken
        // as the sign-out's.
        loggingOut_ = true;
        // No later request of the card carries the previous operator's token.
        if (controller().isReady()) co_await controller().setToken("");
        // Not awaited, so this reaction can end and drain can stop at loggingOut_.
        if (cardIsTheOperators()) runUnawaited(initOrRefresh(), "operator card");
        co_return;
    }
    if (!next) co_return;
    if (controller().isReady()) {
        co_await controller().setToken(*next);
        // Checked after the wait because the session can change during it. Without reset_ the page
        // stays and only its token is replaced.
        if (mounted() && reset_ && cardType_ != 1 && cardIsTheOperators()) co_await reloadCard();
    } else if (cardIsTheOperators()) {
        co_await initOrRefresh();
    }
}

void WebViewCardStateNotifier::onPageMessage(const webpane::Json& message) {
    if (!mounted()) return;
    logging::appLog().debug(kLogPrefix + "event " + logging::excerpt(message.dump()));
    try {
        // Other events are ignored, and a PageMessageError is reported without changing the state.
        if (cardInternalEvent(message) == "ready") setReady(true);
    } catch (const PageMessageError& error) {
        platform::reportError(std::string("operator card: ") + error.what());
    }
}

void WebViewCardStateNotifier::onNavigationCompleted() {
    // The first navigation completed after asking for about:blank is taken as the blank page's.
    // The flag is cleared before the handler runs, since that may start the next load.
    if (awaitingBlank_) {
        awaitingBlank_ = false;
        onBlankLoaded();
        return;
    }
    // Only the card page counts as ready, never the blank page.
    if (!mounted() || onBlank_ || !ref().read(userProvider).isOperator) return;
    if (cardType_ == 1) {
        logging::appLog().debug(kLogPrefix + "navigationCompleted, executing script!");
        // The completed navigation may be that of the login page itself, so type 1 is ready only
        // when the script finds the panel.
        runUnawaited(controller().executeJavaScript(cardReadinessScript()), "operator card readiness");
    } else {
        // The browser's own error page is no card.
        setReady(!controller().lastLoadFailed());
    }
}

void WebViewCardStateNotifier::onBrowserEvent(CefWebviewEvent event) {
    if (!mounted()) return;
    platform::printLine(kLogPrefix + "browserEvent CefWebviewEvent." + std::string(platform::enumName(event)));
    if (event != CefWebviewEvent::cookiesCleared) return;
    // The flags are set before the load whose completion they explain. onBlank_ stays true until
    // reloadCard, so no navigation in between marks the card ready.
    awaitingBlank_ = true;
    onBlank_ = true;
    setReady(false);
    platform::printLine(kLogPrefix + "awaiting for about:blank");
    runUnawaited(controller().loadUrl("about:blank"), "operator card");
}

void WebViewCardStateNotifier::onBlankLoaded() {
    // In a sign-out the card is not loaded from here: the held reactions are released and decide.
    if (loggingOut_) {
        platform::printLine(kLogPrefix + "nav completed to about:blank, completing LOUGOUT WITH REFRESH");
        // Both flags change before drain runs: the reactions read reset_ to choose a reload, and
        // loggingOut_ would stop the loop.
        reset_ = true;
        loggingOut_ = false;
        runUnawaited(drain(), "operator card");
        return;
    }
    platform::printLine(kLogPrefix + "nav completed to about:blank, reloading pages");
    // The cookies were cleared without a sign-out, so the operator's card comes straight back;
    // otherwise reset_ leaves the load to a later reaction.
    if (cardIsTheOperators()) {
        runUnawaited(reloadCard(), "operator card reload");
    } else {
        reset_ = true;
    }
}

QCoro::Task<> WebViewCardStateNotifier::reloadCard() {
    const auto self = keepAlive();
    // Stays true on the early return below, so a later reaction with a usable address still knows
    // that the card has to be loaded.
    reset_ = true;
    if (!cardAddressUsable()) {
        logging::appLog().error(kNotHttps);
        co_return;
    }
    reset_ = false;
    // Cleared before the load, or onNavigationCompleted would take the card for the blank page and
    // never mark it ready.
    onBlank_ = false;
    if (cardType_ == 1) {
        co_await controller().loadHTML(initGateWayTo112());
    } else {
        co_await controller().loadUrl(url());
    }
}

bool WebViewCardStateNotifier::cardIsTheOperators() const {
    const auto& session = ref().read(authorizationDataProvider);
    // The owner is compared by pointer, so settings that came under an earlier session do not
    // count, even for the same user.
    return session && session->isOperator && settingsOwner_.lock() == session && cardType_ != 0 && !url().empty() &&
           cardAddressUsable();
}

// The login form carries a password equivalent, so it goes over https only.
bool WebViewCardStateNotifier::cardAddressUsable() const {
    // An http address fails for type 1 but passes for type 2, which posts no form.
    return cardType_ != 1 || QUrl(QString::fromStdString(url())).scheme() == QLatin1String("https");
}

void WebViewCardStateNotifier::setReady(bool ready) {
    // An unchanged value sets no new state.
    if (state().isReady == ready) return;
    WebviewState next = state();
    next.isReady = ready;
    setState(std::move(next));
}

}  // namespace corvala
