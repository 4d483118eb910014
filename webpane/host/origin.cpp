/*
 * Reduces addresses to origins and checks them against a fixed list. The list and the lookup both
 * go through originOf, so the two sides are normalised alike before they are compared.
 */
#include "webpane/host/origin.h"

#include <algorithm>

namespace webpane::host {

namespace {

int usualPort(const QString& scheme) {
    if (scheme == QLatin1String("https") || scheme == QLatin1String("wss")) return 443;
    if (scheme == QLatin1String("http") || scheme == QLatin1String("ws")) return 80;
    return -1;
}

}  // namespace

std::optional<Origin> originOf(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
    const QString scheme = url.scheme().toLower();
    // The port named in the address wins. Without one, https and https with port 443 become equal,
    // while an unlisted scheme gets -1.
    return Origin{scheme, url.host(), url.port(usualPort(scheme))};
}

QString originText(const QUrl& url) {
    const auto origin = originOf(url);
    if (!origin) return QStringLiteral("null");
    // QUrl gives an IPv6 host without its brackets.
    const QString host = origin->host.contains(QLatin1Char(':')) ? "[" + origin->host + "]" : origin->host;
    return origin->scheme + "://" + host + ":" + QString::number(origin->port);
}

AllowedOrigins::AllowedOrigins(const std::vector<std::string>& origins) {
    for (const std::string& text : origins) {
        if (const auto origin = originOf(QUrl(QString::fromStdString(text)))) origins_.push_back(*origin);
    }
}

bool AllowedOrigins::allows(const QUrl& url) const {
    const auto origin = originOf(url);
    return origin && std::ranges::find(origins_, *origin) != origins_.end();
}

}  // namespace webpane::host
