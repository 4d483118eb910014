#pragma once

#include <QByteArray>
#include <QWebEngineUrlRequestInterceptor>

#include "webpane/host/origin.h"

namespace webpane::host {

// Gives a browser's token to its page as "Authorization: Bearer <token>",
// only over https, only to the browser's allowed origins, only on the page's
// navigations and its scripts' requests (fetch, XMLHttpRequest), and only
// when the request comes from the app itself (a load it asked for) or from
// a document of an allowed origin. A page of another origin that the browser
// shows can still send requests to the PBX (a form it posts, a fetch without
// CORS), but they go out without the token. The engine names no initiator
// for the app's loads and none for a document of an opaque origin (a
// sandboxed frame) either: only the app's loads are "typed" navigations.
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
    bool madeByTheAppOrItsPages(const QWebEngineUrlRequestInfo& info) const;

    const AllowedOrigins origins_;
    QByteArray authorization_;
    bool navigationCarriesToken_ = false;
};

}  // namespace webpane::host
