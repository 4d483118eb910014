#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/completion.h"
#include "platform/core/json.h"
#include "platform/plugins/plugin_host.h"
#include "webpane/host/channel_methods.h"
#include "webpane/host/enums.h"

namespace webpane {

using platform::Json;

// What initialize takes by name besides the start.
struct BrowserOptions {
    std::string token;
    std::string accessToken;
    // The origins whose pages may post messages to the app.
    std::vector<std::string> allowedOrigins;
    // Pages of sites other than the PBX's (the invite panels' addresses) get
    // a profile of their own: none of the PBX's cookies, cache or storage.
    bool ownProfile = false;
};

// One browser that the browser plugin runs off screen, as the app drives it.
// initialize asks the plugin for it on the plugin's global channel; once the
// plugin has answered with its id, the browser has a method channel and an
// event channel of its own (webpane/host/channel_methods.h), whose events come
// out as this object's signals. The controller becomes ready at the
// browser's first "ready" status and stays ready; after dispose every call
// is skipped.
//
// Until then, calls that only make sense for a ready browser are skipped;
// the other per-browser calls fail with std::logic_error until createBrowser
// has answered. Every call completes when the plugin has answered it, or at
// once when skipped. GUI thread only.
class CefWebviewController : public QObject {
    Q_OBJECT

public:
    using Console = std::function<void(std::string_view line)>;
    // Where the browser's view lies in its window (logical pixels), or
    // nothing while it is not shown.
    using ViewOrigin = std::function<std::optional<QPointF>()>;
    // A page's message is no longer: the page bridge keeps longer ones in
    // the page (webpane/host/page_bridge.h).
    static constexpr std::size_t kMaxPageMessageBytes = 64 * 1024;

    // `host` must outlive the controller.
    explicit CefWebviewController(platform::plugins::PluginHost& host, QObject* parent = nullptr);
    // Stops listening to the browser's events and fails whatever still waits
    // for its creation; it does not close the browser (dispose does).
    ~CefWebviewController() override;

    // Creates the browser from a URL or, with isHTML, from an HTML text, and
    // completes when it is first ready. On a ready or disposed controller it
    // completes at once and sends nothing; while a creation is under way it
    // waits for that one.
    QCoro::Task<> initialize(bool isHTML, std::string startUrl, BrowserOptions options = {});
    // Completes when the browser is first ready; fails when its creation
    // failed or it was disposed before.
    QCoro::Task<> ready();
    bool isReady() const { return ready_; }
    bool isDisposed() const { return disposed_; }
    // The browser's id, which is also the id of the texture of its page; 0 until known.
    int64_t browserId() const { return browserId_; }
    // The texture of the browser's popups; 0 until the browser is ready.
    int64_t popupTextureId() const { return popupTextureId_; }
    // Whether the last completed navigation did not load its page (the
    // server could not be reached, its certificate was refused): the
    // browser then shows an error page of its own.
    bool lastLoadFailed() const { return lastLoadFailed_; }

    QCoro::Task<> loadUrl(std::string url);
    QCoro::Task<> loadHTML(std::string html);
    QCoro::Task<> setToken(std::string token);
    QCoro::Task<> getTextSelectionReport();
    QCoro::Task<> onDragEnter(std::string text);
    QCoro::Task<> onDragOver();
    QCoro::Task<> onDragLeave();
    QCoro::Task<> onDrop();
    // Sizes and offsets go out in whole pixels, rounded half away from zero.
    QCoro::Task<> _setSize(QSizeF size);
    QCoro::Task<> _setOffset(QPointF offset);
    // Sends the view's position again; nothing while the view is not shown.
    QCoro::Task<> updateOffset();
    void setViewOrigin(ViewOrigin origin) { viewOrigin_ = std::move(origin); }

    // Only for a ready browser:
    QCoro::Task<> executeJavaScript(std::string script);
    QCoro::Task<> setHidden(bool hidden);
    QCoro::Task<> paste();
    // Makes the browser focused and current, so that it takes the window's
    // input, or neither; does not wait for the plugin.
    void focusAndRedirectSystemEvents(bool on);

    // Waits for createBrowser's answer, then closes the browser, once. A
    // creation still waiting for readiness fails. Fails with createBrowser's
    // error when there is no browser to close.
    QCoro::Task<> dispose();

    // Where the diagnostic lines go; standard output unless replaced.
    void setConsole(Console console) { console_ = std::move(console); }

signals:
    void readyChanged(bool ready);
    void urlChanged(const std::string& url);
    void showContextMenu(bool show);
    void showPopup(bool show);
    // Nothing when the popup closes.
    void popupRect(const std::optional<webpane::CefRect>& rect);
    void titleChanged(const std::string& title);
    void textSelection(const std::string& text);
    void cursorChanged(Qt::CursorShape cursor);
    void loadingStateChanged(webpane::CefPageLoadingState state);
    void statusChanged(webpane::CefWebviewStatus status);
    // A message that the page posted, a JSON object.
    void webMessage(const webpane::Json& message);
    // A message that the page posted which is not a JSON object, or larger
    // than kMaxPageMessageBytes or nested deeper than outside JSON may be.
    void webMessageError(const std::string& error);
    void browserEvent(webpane::CefWebviewEvent event);

private:
    using Outcome = platform::Completion<std::monostate>;

    QCoro::Task<> createBrowser(channel::BrowserArguments arguments, std::shared_ptr<Outcome> created,
                                std::shared_ptr<Outcome> creation);
    void openChannels(int64_t browserId);
    template <typename ArgForm>
    QCoro::Task<> whenNotDisposed(channel::Command<ArgForm> method, typename ArgForm::Value arg = {});
    template <typename ArgForm>
    QCoro::Task<> whenReady(channel::Command<ArgForm> method, typename ArgForm::Value arg = {});
    const std::string& methodChannel() const;

    void onEvent(const platform::plugins::ChannelEvent& event);
    void handleEvent(const platform::plugins::ChannelEvent& event);
    void dispatch(const Json& event);
    void onBrowserState(CefWebviewStatus status);
    QCoro::Task<> becomeReady();
    void onCursorChanged(const std::string& name);
    void onWebMessage(const std::string& text);

    platform::plugins::PluginHost& host_;
    // Completes once createBrowser has answered and the channels exist.
    std::shared_ptr<Outcome> created_;
    // Completes at the first ready status.
    std::shared_ptr<Outcome> creation_;
    std::string methodChannel_;
    std::string eventChannel_;
    int64_t browserId_ = 0;
    int64_t popupTextureId_ = 0;
    bool ready_ = false;
    bool disposed_ = false;
    bool lastLoadFailed_ = false;
    std::string startUrl_;
    bool startIsHTML_ = false;
    ViewOrigin viewOrigin_;
    // Events that arrive while the first readiness waits for the popup
    // texture, handled after it in their order.
    bool becomingReady_ = false;
    std::deque<platform::plugins::ChannelEvent> heldEvents_;
    Console console_;
};

// Ends the browser plugin; an error of the plugin reaches the caller.
QCoro::Task<> shutdownCEF(platform::plugins::PluginHost& host);

}  // namespace webpane
