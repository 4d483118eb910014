#pragma once

#include "app/features/web_panels/state/webview_state.h"
#include "app/session/account/endpoint.h"
#include "app/session/settings/settings_provider.h"

namespace corvala {

// The account page's address: the settings' "accountUrl", again whenever the
// API endpoint changes.
inline const auto accountUrlProvider = platform::state::derived(
    [](platform::state::Ref& ref) {
        ref.watch(endpointProvider);
        return ref.read(settingsProvider)->accountUrl();
    },
    {.name = "accountUrlProvider"});

// The personal-account page: its address follows the settings' "accountUrl",
// its browser gets the PBX token (and later tokens) scoped to that address's
// origin, and after each completed navigation the page is told the user's
// presence. The page's messages call missed callers back and drive
// campaigns (account_page_messages.h). When the browser's cookies were cleared the page is dropped
// through "about:blank" and loaded again.
class WebViewAccountStateNotifier : public WebViewStateNotifier {
public:
    WebViewAccountStateNotifier(platform::state::Ref& ref, const WebviewId& id);
    ~WebViewAccountStateNotifier() override;

protected:
    webpane::BrowserOptions browserOptions() const override;

private:
    void onBrowserEvent(webpane::CefWebviewEvent event);
    void onPageMessage(const webpane::Json& message);
    void reloadThroughBlank();
    void cancelReload();
    void sendPresence();

    std::vector<QMetaObject::Connection> ownListeners_;
    QMetaObject::Connection reload_;
};

}  // namespace corvala
