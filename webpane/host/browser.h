#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/json.h"
#include "platform/plugins/messenger.h"
#include "webpane/host/channel_dispatch.h"
#include "webpane/host/enums.h"
#include "webpane/host/origin.h"

class QWebChannel;
class QWebEngineCertificateError;
class QWebEngineNewWindowRequest;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;
class QWidget;

namespace webpane::host {

class BearerInterceptor;
class CertificateTrust;
class PageBridge;

using platform::Json;
using DebugLog = std::function<void(const QString& line)>;

// What createBrowser gives a browser.
struct BrowserStart {
    QString startUrl;  // or the HTML text, with isHTML
    bool isHTML = false;
    QString webMessageFunction;
    QString token;
    QString accessToken;
    AllowedOrigins allowedOrigins;
    bool ownProfile = false;  // apart from the PBX's pages
};

// One browser: a page of the process's profile and the view that shows it,
// served on its channel and reporting on its events channel (channel_methods.h).
// The view is a widget the app embeds; it takes the input, cursor, popups
// and drag and drop itself. GUI thread only.
class Browser final : public QObject {
    Q_OBJECT

public:
    Browser(int64_t id, BrowserStart start, QWebEngineProfile& profile, const CertificateTrust& trust,
            platform::plugins::Messenger& messenger, DebugLog debugLog);
    // Also the view, wherever the app has put it.
    ~Browser() override;

    int64_t id() const { return id_; }
    QWidget* view() const;

    // Reports the browser ready and loads its start.
    void open();
    // Answers one call of the browser's channel, other than closeBrowser.
    void handle(const platform::plugins::MethodCall& call, platform::plugins::MethodResult& result);

    void report(CefWebviewStatus status);
    void report(CefWebviewEvent event);

private:
    void send(const char* type, Json value);
    void send(const char* type);
    void setToken(const QString& token);
    void installBridge();
    void serveChannel();
    // Whether the page shown may post to the app; logs a post dropped for its origin.
    bool pageMayPost();
    void onPosted(const QString& text);
    void onPostedTooLong();
    void onCertificateError(const QWebEngineCertificateError& error);
    void onNewWindow(QWebEngineNewWindowRequest& request);

    const int64_t id_;
    BrowserStart start_;
    const CertificateTrust& trust_;
    std::shared_ptr<platform::plugins::EventSink> events_;
    DebugLog debugLog_;
    // Whether setToken replaces the access token: the browser began with
    // only that one.
    const bool tokenIsAccessToken_;
    // Gone in this order: the view, the page (before its profile), the page's
    // channel. A browser without allowed origins has no channel.
    std::unique_ptr<PageBridge> bridge_;
    std::unique_ptr<QWebChannel> channel_;
    BearerInterceptor* interceptor_ = nullptr;  // a child of this
    std::unique_ptr<QWebEnginePage> page_;
    // Embedded in the app's widgets, it could go with them (the app's views
    // hand it back first).
    QPointer<QWebEngineView> view_;
    ChannelDispatch dispatch_;
};

}  // namespace webpane::host
