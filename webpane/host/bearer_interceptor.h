#pragma once

#include <QByteArray>
#include <QWebEngineUrlRequestInterceptor>

#include "webpane/host/origin.h"

namespace webpane::host {

// Gives a browser's token to its page as "Authorization: Bearer <token>",
// only over https, only to the browser's allowed origins, and only on the
// page's navigations and its scripts' requests (fetch, XMLHttpRequest).
// The engine keeps a header set here when a server redirects the request
// elsewhere, and asks again too late to take it off. So images, scripts and
// styles, which load without CORS, get no token; a script's request that is
// redirected to another origin meets the engine's CORS checks, which do not
// let it out with the header; and a navigation that carried the token may
// be redirected only where the token may go (mayRedirectTo). Runs on the
// GUI thread.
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
