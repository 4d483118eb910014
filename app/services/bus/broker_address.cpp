#include "app/services/bus/broker_address.h"

#include <QStringList>
#include <QUrl>

namespace corvala {
namespace {

constexpr auto scheme = "amqp://";

QUrl strictUrl(const QString& text) {
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return {};
    return url;
}

// A password with characters a URL may not carry ("#", "%", "/"...) is
// accepted as the PBX writes it: split off at the last "@" and encoded.
QUrl withEncodedPassword(const QString& text) {
    const auto atParts = text.split('@');
    if (atParts.size() != 2) return {};
    auto userInfo = atParts[0];
    userInfo.remove(scheme);
    const auto credentials = userInfo.split(':');
    if (credentials.size() != 2) return {};
    const auto encoded = QString::fromLatin1(QUrl::toPercentEncoding(credentials[1]));
    return strictUrl(scheme + credentials[0] + ":" + encoded + "@" + atParts[1]);
}

}  // namespace

std::optional<BrokerAddress> brokerAddress(const std::string& rabbitUrl, const BrokerCredentials& fallback) {
    const auto text = QString::fromStdString(rabbitUrl).trimmed().toLower();
    if (text.isEmpty()) return std::nullopt;
    auto url = strictUrl(text);
    if (url.isEmpty()) url = withEncodedPassword(text);
    if (url.isEmpty()) return std::nullopt;

    const bool tls = url.scheme() == "amqps";
    BrokerAddress address{.tls = tls,
                          .host = url.host().toStdString(),
                          .port = url.port(tls ? 5671 : 5672),
                          .virtualHost = "/",
                          .user = fallback.user,
                          .password = fallback.password};
    const auto segments = url.path(QUrl::FullyEncoded).split('/', Qt::SkipEmptyParts);
    if (!segments.isEmpty()) address.virtualHost = QUrl::fromPercentEncoding(segments.front().toUtf8()).toStdString();
    const auto userInfo = url.userInfo(QUrl::FullyEncoded).split(':');
    if (userInfo.size() == 2) {
        address.user = userInfo[0].toStdString();
        address.password = QUrl::fromPercentEncoding(userInfo[1].toUtf8()).toStdString();
    }
    return address;
}

std::string withoutUserInfo(const std::string& url) {
    const auto start = url.find("://");
    const auto at = url.rfind('@');
    if (start == std::string::npos || at == std::string::npos || at < start) return url;
    return url.substr(0, start + 3) + url.substr(at + 1);
}

}  // namespace corvala
