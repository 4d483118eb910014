/*
 * Ties one web page and its widget to the app's message channel. The constructor wires everything
 * before anything loads: token, bridge, page signals and channel rows; open() then starts the
 * first load. Calls come in through handle() and the dispatch table and act on the page or the
 * view, while page signals go out through the send() methods as JSON objects with a "type" and,
 * where there is one, a "value". Permission, full-screen, protocol-handler and file-access
 * requests of the page are refused.
 */
#include "webpane/host/browser.h"

#include <QDesktopServices>
#include <QWebChannel>
#include <QWebEngineCertificateError>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include "webpane/host/bearer_interceptor.h"
#include "webpane/host/browser_page.h"
#include "webpane/host/certificate_trust.h"
#include "webpane/host/page_bridge.h"

namespace webpane::host {

namespace {

template <typename E>
Json wireOf(E value) {
    return *enumTableOf(value).toWire(value);
}

}  // namespace

// The initializers run in the header's declaration order: start_ must be filled before
// tokenIsAccessToken_ and the interceptor read it, and the interceptor must exist before the page
// whose redirect check calls it.
Browser::Browser(int64_t id, BrowserStart start, QWebEngineProfile& profile, const CertificateTrust& trust,
                 platform::plugins::Messenger& messenger, DebugLog debugLog)
    : id_(id),
      start_(std::move(start)),
      trust_(trust),
      events_(messenger.eventSink(channel::eventsOf(id))),
      debugLog_(std::move(debugLog)),
      tokenIsAccessToken_(start_.token.isEmpty() && !start_.accessToken.isEmpty()),
      interceptor_(new BearerInterceptor(start_.allowedOrigins, this)),
      page_(std::make_unique<BrowserPage>(
          profile,
          [this](const QUrl& target) {
              if (interceptor_->mayRedirectTo(target)) return true;
              debugLog_(QStringLiteral("webpane browser %1: a redirect that would take the token to %2 was stopped")
                            .arg(id_)
                            .arg(originText(target)));
              return false;
          })),
      view_(new QWebEngineView) {
    // If both tokens are given, token is the one sent. With an empty token and the accessToken
    // "abc", the header becomes "Bearer abc".
    interceptor_->setToken(tokenIsAccessToken_ ? start_.accessToken : start_.token);
    // Set on the page and not on the profile: browsers share a profile, and each one's token must
    // stay on its own requests.
    page_->setUrlRequestInterceptor(interceptor_);
    // Only pages of an allowed origin may post, so only browsers that have
    // one get the bridge: the others show whatever page an invite names.
    if (!start_.allowedOrigins.empty()) installBridge();
    view_->setPage(page_.get());
    view_->setContextMenuPolicy(Qt::CustomContextMenu);

    QWebEnginePage* page = page_.get();
    connect(page, &QWebEnginePage::loadStarted, this,
            [this] { send("loadingState", wireOf(CefPageLoadingState::inProcess)); });
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool loaded) {
        Json completed = Json::object({{"type", "loadingState"}, {"value", wireOf(CefPageLoadingState::navigationCompleted)}});
        // A failed load ends with the same value as a good one; only the extra "failed": true
        // tells them apart, and a good load leaves that key out.
        if (!loaded) completed["failed"] = true;
        events_->success(std::move(completed));
    });
    connect(page, &QWebEnginePage::urlChanged, this,
            [this](const QUrl& url) { send("urlChanged", url.toString().toStdString()); });
    connect(page, &QWebEnginePage::titleChanged, this,
            [this](const QString& title) { send("titleChanged", title.toStdString()); });
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status) {
                if (status != QWebEnginePage::NormalTerminationStatus) report(CefWebviewStatus::error);
            });
    connect(page, &QWebEnginePage::certificateError, this, &Browser::onCertificateError);
    connect(page, &QWebEnginePage::newWindowRequested, this, &Browser::onNewWindow);
    connect(page, &QWebEnginePage::featurePermissionRequested, this,
            [page](const QUrl& origin, QWebEnginePage::Feature feature) {
                page->setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
            });
    connect(page, &QWebEnginePage::fullScreenRequested, this,
            [](QWebEngineFullScreenRequest request) { request.reject(); });
    connect(page, &QWebEnginePage::registerProtocolHandlerRequested, this,
            [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
    connect(page, &QWebEnginePage::fileSystemAccessRequested, this,
            [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
    connect(view_.data(), &QWidget::customContextMenuRequested, this, [this] { send("showContextMenu"); });
    serveChannel();
}

void Browser::serveChannel() {
    const auto text = [](const std::string& value) { return QString::fromStdString(value); };
    dispatch_.serve(channel::loadUrl, [this, text](const std::string& url) { page_->load(QUrl(text(url))); })
        .serve(channel::loadHTML, [this, text](const std::string& html) { page_->setHtml(text(html)); })
        .serve(channel::setToken, [this, text](const std::string& token) { setToken(text(token)); })
        .serve(channel::executeJavaScript,
               [this, text](const std::string& script) {
                   // Runs in the page's own script world, so the script sees the page's globals.
                   // Its result is not sent back, as the row answers nothing.
                   page_->runJavaScript(text(script), QWebEngineScript::MainWorld);
               })
        .serve(channel::setHidden,
               [this](bool hidden) {
                   // A view the app has not embedded would show as a window of its own.
                   if (view_ && (hidden || view_->parentWidget())) view_->setVisible(!hidden);
               })
        .serve(channel::setFocus,
               [this](bool focused) {
                   // Both branches test view_ because the QPointer turns null once the app's
                   // widgets have destroyed the view; the call is then still answered as done.
                   if (view_ && focused) {
                       view_->setFocus(Qt::OtherFocusReason);
                   } else if (view_) {
                       view_->clearFocus();
                   }
               })
        .serve(channel::paste, [this](channel::Nothing) { page_->triggerAction(QWebEnginePage::Paste); })
        .serve(channel::getTextSelectionReport,
               [this](channel::Nothing) { send("textSelectionReport", page_->selectedText().toStdString()); })
        // Popups are windows of the view's own; there is no popup texture.
        .serve(channel::petTexture, [](channel::Nothing) -> std::int64_t { return 0; });
    // The view answers these by itself: it has the window's input, cursor,
    // popups and drag and drop, and lies where the app's layout puts it.
    const auto byTheView = [](const auto&) {};
    // Without these rows the calls would be answered "not implemented". The argument is still read
    // in the row's form, so a setSize with [100] instead of [100, 50] gets "invalidArguments"
    // although no handler uses the numbers.
    dispatch_.serve(channel::setSize, byTheView)
        .serve(channel::setOffset, byTheView)
        .serve(channel::setCurrent, byTheView)
        .serve(channel::onDragEnter, byTheView)
        .serve(channel::onDragOver, byTheView)
        .serve(channel::onDragLeave, byTheView)
        .serve(channel::onDrop, byTheView);
}

void Browser::installBridge() {
    bridge_ = std::make_unique<PageBridge>();
    channel_ = std::make_unique<QWebChannel>();
    // The object is registered before the page gets the channel, and the scripts go in before
    // open() loads anything, so that the first document already finds the bridge.
    channel_->registerObject(QString::fromLatin1(PageBridge::channelName), bridge_.get());
    page_->setWebChannel(channel_.get(), PageBridge::world);
    page_->scripts().insert(pageBridgeScripts(start_.webMessageFunction));
    connect(bridge_.get(), &PageBridge::posted, this, &Browser::onPosted);
    connect(bridge_.get(), &PageBridge::postedTooLong, this, &Browser::onPostedTooLong);
}

Browser::~Browser() {
    // The view shows the page, so it goes first. If a parent widget has already deleted it, the
    // pointer is null and the delete does nothing.
    delete view_.data();
    page_.reset();
}

QWidget* Browser::view() const {
    return view_.data();
}

void Browser::open() {
    report(CefWebviewStatus::ready);
    if (start_.isHTML) {
        page_->setHtml(start_.startUrl);
    } else {
        page_->load(QUrl(start_.startUrl));
    }
}

void Browser::handle(const platform::plugins::MethodCall& call, platform::plugins::MethodResult& result) {
    dispatch_.handle(call, result);
}

void Browser::report(CefWebviewStatus status) {
    send("browserState", wireOf(status));
}

void Browser::report(CefWebviewEvent event) {
    send("browserEvent", wireOf(event));
}

void Browser::send(const char* type, Json value) {
    events_->success(Json::object({{"type", type}, {"value", std::move(value)}}));
}

void Browser::send(const char* type) {
    events_->success(Json::object({{"type", type}}));
}

// Changes the header for later requests only; the page is not reloaded. Which event is sent
// depends on how the browser began, not on the new token.
void Browser::setToken(const QString& token) {
    interceptor_->setToken(token);
    report(tokenIsAccessToken_ ? CefWebviewEvent::accessTokenUpdated : CefWebviewEvent::tokenUpdated);
}

bool Browser::pageMayPost() {
    // Judged by the address the page has when the post arrives, not by the one it started with, so
    // a page that has moved to another origin can no longer post.
    const QUrl url = page_->url();
    if (start_.allowedOrigins.allows(url)) return true;
    debugLog_(QStringLiteral("webpane browser %1: a page message from %2 was dropped").arg(id_).arg(originText(url)));
    return false;
}

void Browser::onPosted(const QString& text) {
    if (pageMayPost()) send("webMessage", text.toStdString());
}

void Browser::onPostedTooLong() {
    if (pageMayPost()) send("webMessageTooLong");
}

// The engine trusts its own authorities only; one it does not know may
// still be one of this process's.
void Browser::onCertificateError(const QWebEngineCertificateError& error) {
    // Accepting and rejecting are not const, so they go through a copy, which decides for the same
    // pending error.
    QWebEngineCertificateError decision = error;
    // Only an unknown authority can be overruled. An expired certificate, for example, comes with
    // another type and is refused without asking trust_. The chain is then checked anew, with the
    // host.
    const bool trusted = decision.type() == QWebEngineCertificateError::CertificateAuthorityInvalid &&
                         decision.isOverridable() && trust_.verifies(decision.certificateChain(), decision.url().host());
    if (trusted) {
        decision.acceptCertificate();
        return;
    }
    decision.rejectCertificate();
    debugLog_(QStringLiteral("webpane browser %1: the certificate of %2 was refused: %3")
                  .arg(id_)
                  .arg(originText(decision.url()), decision.description()));
}

// Links that ask for a new window open in the desktop's browser, without
// the token.
void Browser::onNewWindow(QWebEngineNewWindowRequest& request) {
    const QUrl url = request.requestedUrl();
    // Other schemes are dropped, so a page cannot have the desktop open a file: link this way. The
    // request is given no page to open in, so no window appears in the app.
    if (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")) {
        QDesktopServices::openUrl(url);
    }
}

}  // namespace webpane::host

#include "moc_browser.cpp"
