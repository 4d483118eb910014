#include "app/services/bus/broker_address.h"

#include <QStringList>
#include <QUrl>

#include "platform/core/log_mask.h"

namespace corvala {
namespace {

constexpr auto defaultScheme = "amqp://";

QUrl strictUrl(const QString& text) {
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return {};
    return url;
}

// Where the authority begins: after "://", or at the start of a URL
// written without a scheme.
qsizetype authorityStart(const QString& text) {
    const auto separator = text.indexOf(QStringLiteral("://"));
    return separator < 0 ? 0 : separator + 3;
}

BrokerAddress addressOf(const QUrl& url, const BrokerCredentials& credentials) {
    const bool tls = url.scheme() == "amqps";
    BrokerAddress address{.tls = tls,
                          .host = url.host().toStdString(),
                          .port = url.port(tls ? 5671 : 5672),
                          .virtualHost = "/",
                          .user = credentials.user,
                          .password = credentials.password};
    const auto segments = url.path(QUrl::FullyEncoded).split('/', Qt::SkipEmptyParts);
    if (!segments.isEmpty()) address.virtualHost = QUrl::fromPercentEncoding(segments.front().toUtf8()).toStdString();
    return address;
}

// The PBX writes user and password as they are, with characters a URL may
// not carry there ("#", "%", "/", "?"...; digits followed by "?" even read as
// a port): the user information is all before the one "@", split at ":".
std::optional<BrokerAddress> withUserInfoAsWritten(const QString& text) {
    const auto atParts = text.split('@');
    if (atParts.size() != 2) return std::nullopt;
    const auto start = authorityStart(atParts[0]);
    const auto credentials = atParts[0].mid(start).split(':');
    if (credentials.size() != 2) return std::nullopt;
    const QString scheme = start > 0 ? atParts[0].left(start) : QString::fromLatin1(defaultScheme);
    const auto encoded = [](const QString& part) { return QString::fromLatin1(QUrl::toPercentEncoding(part)); };
    const auto url = strictUrl(scheme + encoded(credentials[0]) + ":" + encoded(credentials[1]) + "@" + atParts[1]);
    if (url.isEmpty()) return std::nullopt;
    return addressOf(url, {.user = credentials[0].toStdString(), .password = credentials[1].toStdString()});
}

}  // namespace

std::optional<BrokerAddress> brokerAddress(const std::string& rabbitUrl, const BrokerCredentials& fallback) {
    const auto text = QString::fromStdString(rabbitUrl).trimmed().toLower();
    if (text.isEmpty()) return std::nullopt;
    const auto url = strictUrl(text);
    // A strict reading that finds no user information in a URL holding an
    // "@" has put the "@" into the path or query.
    if (url.isEmpty() || (url.userInfo().isEmpty() && text.contains('@'))) {
        if (auto address = withUserInfoAsWritten(text)) return address;
        if (url.isEmpty()) return std::nullopt;
    }
    auto address = addressOf(url, fallback);
    const auto userInfo = url.userInfo(QUrl::FullyEncoded).split(':');
    if (userInfo.size() == 2) {
        address.user = userInfo[0].toStdString();
        address.password = QUrl::fromPercentEncoding(userInfo[1].toUtf8()).toStdString();
    }
    return address;
}

std::string withoutUserInfo(const std::string& url) {
    const auto separator = url.find("://");
    const std::size_t start = separator == std::string::npos ? 0 : separator + 3;
    // Read as the broker address is, which takes the user information up to the last "@".
    const auto userInfo = platform::userInfoEnd("amqp", std::string_view(url).substr(start), "/?#");
    if (userInfo == std::string::npos) return url;
    return url.substr(0, start) + url.substr(start + userInfo + 1);
}

}  // namespace corvala
