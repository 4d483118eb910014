/*
 * Decides for each request whether the Authorization header is added, and remembers the answer for
 * the latest main-frame navigation so that the redirect check can use it.
 */
#include "webpane/host/bearer_interceptor.h"

#include <utility>

namespace webpane::host {

BearerInterceptor::BearerInterceptor(AllowedOrigins origins, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent), origins_(std::move(origins)) {}

void BearerInterceptor::setToken(const QString& token) {
    // An empty array stands for "no token"; without this case an empty token would still go out as
    // a bare "Bearer ".
    authorization_ = token.isEmpty() ? QByteArray() : "Bearer " + token.toUtf8();
}

void BearerInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info) {
    const bool navigation = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame;
    const bool carries = (navigation || info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeXhr) &&
                         !authorization_.isEmpty() && takesToken(info.requestUrl()) && madeByTheAppOrItsPages(info);
    // Only a navigation rewrites the flag: a script's request in between must not change what
    // mayRedirectTo answers.
    if (navigation) navigationCarriesToken_ = carries;
    if (carries) info.setHttpHeader("Authorization", authorization_);
}

bool BearerInterceptor::mayRedirectTo(const QUrl& target) const {
    return !navigationCarriesToken_ || takesToken(target);
}

bool BearerInterceptor::takesToken(const QUrl& url) const {
    return url.scheme() == QLatin1String("https") && origins_.allows(url);
}

// A redirect asks again with the first request's initiator and navigation type.
bool BearerInterceptor::madeByTheAppOrItsPages(const QWebEngineUrlRequestInfo& info) const {
    if (info.initiator().isEmpty()) {
        return info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame &&
               info.navigationType() == QWebEngineUrlRequestInfo::NavigationTypeTyped;
    }
    // The initiator must pass the same test as the target, so a plain http page causes no request
    // with the token.
    return takesToken(info.initiator());
}

}  // namespace webpane::host
