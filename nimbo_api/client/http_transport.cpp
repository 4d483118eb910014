#include "nimbo_api/client/http_transport.h"

#include <QMetaEnum>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <algorithm>
#include <memory>

#include "nimbo_api/client/log_safety.h"
#include "platform/ascii_text.h"
#include "platform/completion.h"

namespace nimbo {

namespace {

QSslConfiguration trustedConfiguration() {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    const QString extra = qEnvironmentVariable("CORVALA_EXTRA_CA_CERTS");
    if (!extra.isEmpty()) tls.addCaCertificates(QSslCertificate::fromPath(extra, QSsl::Pem));
    return tls;
}

std::string describeFailure(QNetworkReply& reply, bool timedOut) {
    if (timedOut) return "the reply stalled";
    const char* name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(reply.error());
    return maskUrlCredentials(std::string(name ? name : "NetworkError") + ": " + reply.errorString().toStdString());
}

HttpReply readReply(QNetworkReply& reply, int status) {
    HttpReply out;
    out.status = status;
    for (const auto& [name, value] : reply.rawHeaderPairs()) {
        std::string key = platform::asciiLower(std::string_view(name.constData(), static_cast<size_t>(name.size())));
        // Qt joins the values of repeated Set-Cookie headers with newlines;
        // they are single headers again here.
        if (key == "set-cookie") {
            for (const QByteArray& cookie : value.split('\n')) out.headers.emplace_back(key, cookie.toStdString());
        } else {
            out.headers.emplace_back(std::move(key), value.toStdString());
        }
    }
    out.body = reply.readAll().toStdString();
    return out;
}

}  // namespace

HttpTransport::HttpTransport(platform::Duration inactivityTimeout)
    : inactivityTimeout_(inactivityTimeout), tls_(trustedConfiguration()) {}

QCoro::Task<HttpReply> HttpTransport::send(QUrl url, std::string method,
                                           std::vector<std::pair<std::string, std::string>> headers, std::string body) {
    if (!url.isValid() || url.host().isEmpty()) throw TransportError("the request address is not valid");
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setSslConfiguration(tls_);
    for (const auto& [name, value] : headers) {
        request.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    }
    const QByteArray verb = QByteArray::fromStdString(method);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        body.empty() && method != "POST" ? manager_.sendCustomRequest(request, verb)
                                         : manager_.sendCustomRequest(request, verb, QByteArray::fromStdString(body)),
        [](QNetworkReply* done) { done->deleteLater(); });

    auto finished = std::make_shared<platform::Completion<bool>>();
    bool timedOut = false;
    platform::TimerHandle inactivity;
    QNetworkReply* raw = reply.get();
    const auto rearm = [&inactivity, &timedOut, raw, timeout = inactivityTimeout_] {
        inactivity = platform::scheduler().singleShot(timeout, [&timedOut, raw] {
            timedOut = true;
            raw->abort();
        });
    };
    rearm();
    QObject::connect(raw, &QNetworkReply::downloadProgress, raw, rearm);
    QObject::connect(raw, &QNetworkReply::uploadProgress, raw, rearm);
    QObject::connect(raw, &QNetworkReply::finished, raw, [finished] { finished->complete(true); });
    co_await *finished;
    inactivity.cancel();

    // Errors below 100 are of the connection (refused, TLS, cut off); the
    // others only restate an HTTP status, which the caller judges.
    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool connectionFailed = raw->error() != QNetworkReply::NoError && raw->error() < 100;
    if (timedOut || connectionFailed || !status.isValid()) throw TransportError(describeFailure(*raw, timedOut));
    co_return readReply(*raw, status.toInt());
}

}  // namespace nimbo
