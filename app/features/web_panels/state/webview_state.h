#pragma once

// The state of one web panel: its browser and what the browser last reported.

#include <QCoroTask>
#include <QMetaObject>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/models/presence_records.h"
#include "platform/state/declare.h"
#include "platform/state/notifier.h"
#include "webpane/webview.h"

namespace corvala {

struct WebviewState {
    double currentZoom = 0;
    // The panel's browser; made with the panel state, disposed by the registry.
    std::shared_ptr<webpane::CefWebviewController> controller{};
    bool isReady = false;  // the operator card's page is ready for work
    std::optional<std::string> currentTitle{};
    webpane::CefWebviewStatus webviewStatus = webpane::CefWebviewStatus::loading;

    std::string toString() const;
    friend bool operator==(const WebviewState&, const WebviewState&) = default;
};

// One panel's state: a new browser controller, and the browser's status and
// title copied into the state while the panel state lives. The browser is
// created by initialize. Main thread only.
class WebViewStateNotifier : public platform::state::Notifier<WebviewState> {
public:
    WebViewStateNotifier(platform::state::Ref& ref, const WebviewId& id);
    ~WebViewStateNotifier() override;

    const WebviewId& id() const { return id_; }
    const std::string& url() const { return url_; }

    // Creates the browser at `url` and completes when it is first ready; at
    // once when it is ready already or disposed.
    QCoro::Task<> initialize();
    // initialize unless the browser is ready.
    QCoro::Task<> initOrRefresh();
    void destroyListeners();
    // True once initialize asked for the browser, which then needs disposing.
    bool browserRequested() const { return browserRequested_; }
    // The panel's tab is shown: a panel whose browser waits for that starts it.
    virtual void shown() {}

    // A page's title is kept (and shown) up to this many bytes.
    static constexpr std::size_t kMaxTitleBytes = 256;

    // Runs the script in the panel's page while its browser is ready;
    // otherwise drops it.
    virtual QCoro::Task<> executeJavaScript(std::string script);

protected:
    void setUrl(std::string url) { url_ = std::move(url); }
    webpane::CefWebviewController& controller() const { return *state().controller; }
    // What the browser is created with besides its start.
    virtual webpane::BrowserOptions browserOptions() const { return {}; }
    // The browser's start: an address (`url`) or, with isHTML, a page's text.
    struct BrowserStart {
        bool isHTML = false;
        std::string start;
    };
    virtual BrowserStart browserStart() const { return {.isHTML = false, .start = url_}; }

private:
    WebviewId id_;
    std::string url_;
    bool browserRequested_ = false;
    std::vector<QMetaObject::Connection> listeners_;
};

// An invite panel: its page is the id's address, an outside site's that any
// caller names, so its browser starts only once its tab is shown, in a profile
// apart from the PBX's pages.
class WebViewInviteUrlStateNotifier : public WebViewStateNotifier {
public:
    WebViewInviteUrlStateNotifier(platform::state::Ref& ref, const WebviewId& id);
    void shown() override;

protected:
    webpane::BrowserOptions browserOptions() const override;
};

// The panel state of an id, made at its first read: an invite panel (which
// needs an address), the account panel, or the operator card.
std::shared_ptr<WebViewStateNotifier> makeWebviewState(platform::state::Ref& ref, const WebviewId& id);

inline const auto webviewStateProvider =
    platform::state::notifierFamily<WebviewId, WebViewStateNotifier>(&makeWebviewState);

// The scheme, host and port of an address, the scope of a panel's token.
std::string originOf(const std::string& url);

// Runs a task nobody waits for; what it throws goes to the error sink.
void runUnawaited(QCoro::Task<> task, std::string where);

// Runs the script in the first open account panel, when there is one; does
// not wait for it.
void postToAccountPage(platform::state::Access& state, std::string script);

}  // namespace corvala
