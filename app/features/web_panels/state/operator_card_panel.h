#pragma once

#include <QCoroTask>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/models/session_records.h"
#include "app/features/web_panels/state/webview_state.h"
#include "nimbo_api/domain_settings.h"
#include "platform/state/async_value.h"

namespace corvala {

// The operator card: a browser that signs in to the card server by itself
// and follows sign-in and sign-out, never listed among the panels. With
// `cardType` 1 (the domain's s112Type) it posts a login form from a page of
// its own (https only); with another type it opens the card address with the
// service-bus token. `isReady` turns true when the card page is ready for
// work (type 1: its hero panel appeared; other types: it loaded).
//
// A sign-out (the service-bus token going) holds back the reactions to the
// domain settings and the token until the browser's cookies were cleared
// (the next sign-in) and it has dropped the card through "about:blank"; then
// the next operator's settings or token load the card again. Main thread only.
class WebViewCardStateNotifier : public WebViewStateNotifier {
public:
    WebViewCardStateNotifier(platform::state::Ref& ref, const WebviewId& id);
    ~WebViewCardStateNotifier() override;

    // Starts following the domain settings and the service-bus token; once,
    // right after construction.
    void start();

    std::int64_t cardType() const { return cardType_; }
    // The signed-in user's login page, built anew each time. It holds a
    // password equivalent: it must reach no log.
    std::string initGateWayTo112() const;

protected:
    webpane::BrowserOptions browserOptions() const override;
    BrowserStart browserStart() const override;

private:
    using DomainSettingsValue = platform::state::AsyncValue<std::optional<nimbo::DomainSettings>>;
    using Reaction = std::function<QCoro::Task<>()>;

    void enqueue(Reaction reaction);
    QCoro::Task<> drain();
    QCoro::Task<> onDomainSettings(DomainSettingsValue settings);
    QCoro::Task<> onServiceBusToken(std::optional<std::string> previous, std::optional<std::string> next);
    void onPageMessage(const webpane::Json& message);
    void onNavigationCompleted();
    void onBrowserEvent(webpane::CefWebviewEvent event);
    void onBlankLoaded();
    QCoro::Task<> reloadCard();
    // Whether an operator is signed in whose domain settings gave the card a
    // type (not 0) and an address.
    bool cardIsTheOperators() const;
    bool cardAddressUsable() const;
    void setReady(bool ready);

    std::int64_t cardType_ = 0;
    std::weak_ptr<AuthorizationData> settingsOwner_;
    // The sign-out's wait for the cleared cookies (logoutRefresh not completed).
    bool loggingOut_ = false;
    bool draining_ = false;
    std::deque<Reaction> pending_;
    bool awaitingBlank_ = false;
    bool onBlank_ = false;
    // Dropped through "about:blank" after a sign-out; the next operator's data loads it.
    bool reset_ = false;
    std::vector<QMetaObject::Connection> ownListeners_;
};

}  // namespace corvala
