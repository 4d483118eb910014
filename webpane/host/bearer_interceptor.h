#pragma once

#include <QByteArray>
#include <QWebEngineUrlRequestInterceptor>

#include "webpane/host/origin.h"

namespace webpane::host {

// Gives a browser's token to its page as "Authorization: Bearer <token>",
// only over https, only to the browser's allowed origins, and only on the
// page's navigations and its scripts' requests (fetch, XMLHttpRequest).
// The engine keeps such a header when a server redirects the request
// elsewhere: images, scripts and styles, which load without CORS, get no
// token, a script's request redirected to another origin needs CORS first
// (which the token's header never passes unasked), and a navigation that
// carried the token may be redirected only where the token may go
// (mayRedirectTo). Runs on the GUI thread.
class BearerInterceptor final : public QWebEngineUrlRequestInterceptor {
public:
    BearerInterceptor(AllowedOrigins origins, QObject* parent);

    // The empty text sends none from now on.
    void setToken(const QString& token);
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

    // Whether the page's navigation may follow a redirect to `target`.
    bool mayRedirectTo(const QUrl& target) const;

private:
    bool takesToken(const QUrl& url) const;

    const AllowedOrigins origins_;
    QByteArray authorization_;
    bool navigationCarriesToken_ = false;
};

}  // namespace webpane::host
