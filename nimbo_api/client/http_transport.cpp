#include "nimbo_api/client/http_transport.h"

#include <QMetaEnum>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <algorithm>
#include <memory>

#include "nimbo_api/client/log_safety.h"
#include "platform/core/ascii_text.h"
#include "platform/core/completion.h"

namespace nimbo {

namespace {

QSslConfiguration trustedConfiguration() {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    const QString extra = qEnvironmentVariable("CORVALA_EXTRA_CA_CERTS");
    if (!extra.isEmpty()) tls.addCaCertificates(QSslCertificate::fromPath(extra, QSsl::Pem));
    return tls;
}

std::string seconds(platform::Duration duration) {
    return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(duration).count()) + " s";
}

std::string mebibytes(std::size_t bytes) { return std::to_string(bytes / (1024 * 1024)) + " MiB"; }

// One request on its way. The reply's handlers hold it, so it outlives a
// waiting coroutine that is destroyed first.
struct Exchange {
    QNetworkReply* reply = nullptr;
    std::string givenUp;  // why the reply was aborted; "" when it was not
    std::string body;     // what arrived so far
    platform::TimerHandle inactivity;
    platform::TimerHandle deadline;
    std::shared_ptr<platform::Completion<bool>> finished = std::make_shared<platform::Completion<bool>>();

    void giveUp(std::string why) {
        if (!givenUp.empty()) return;
        givenUp = std::move(why);
        reply->abort();
    }
};

std::string describeFailure(QNetworkReply& reply) {
    const char* name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(reply.error());
    return maskUrlCredentials(std::string(name ? name : "NetworkError") + ": " + reply.errorString().toStdString());
}

// Moves what arrived into the body: a large reply is copied in the many
// small turns it arrives in, never whole in one turn of the GUI thread.
void takeArrived(QNetworkReply& reply, std::string& body) {
    const qint64 available = reply.bytesAvailable();
    if (available <= 0) return;
    const std::size_t had = body.size();
    body.resize(had + static_cast<std::size_t>(available));
    const qint64 read = reply.read(body.data() + had, available);
    body.resize(had + static_cast<std::size_t>(std::max<qint64>(read, 0)));
}

HttpReply readReply(QNetworkReply& reply, int status, std::string body) {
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
    takeArrived(reply, body);
    out.body = std::move(body);
    return out;
}

}  // namespace

HttpTransport::HttpTransport(platform::Duration inactivityTimeout)
    : inactivityTimeout_(inactivityTimeout), tls_(trustedConfiguration()) {}

QCoro::Task<HttpReply> HttpTransport::send(QUrl url, std::string method,
                                           std::vector<std::pair<std::string, std::string>> headers, std::string body,
                                           RequestLimits limits) {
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

    auto exchange = std::make_shared<Exchange>();
    exchange->reply = reply.get();
    const std::weak_ptr<Exchange> weak = exchange;
    const auto rearm = [weak, timeout = inactivityTimeout_] {
        const auto live = weak.lock();
        if (!live) return;
        live->inactivity = platform::scheduler().singleShot(timeout, [weak, timeout] {
            if (const auto stalled = weak.lock()) stalled->giveUp("no byte of the reply for " + seconds(timeout));
        });
    };
    rearm();
    exchange->deadline = platform::scheduler().singleShot(limits.deadline, [weak, limits] {
        if (const auto late = weak.lock()) late->giveUp("no whole reply within " + seconds(limits.deadline));
    });
    // Qt holds back progress signals to a few a second, so arriving bytes are
    // seen by readyRead.
    const auto checkSize = [weak, limit = static_cast<qint64>(limits.maxReplyBytes)](qint64 bytes) {
        const auto live = weak.lock();
        if (!live || bytes <= limit) return true;
        live->giveUp("the reply is larger than " + mebibytes(static_cast<std::size_t>(limit)));
        return false;
    };
    QObject::connect(reply.get(), &QNetworkReply::uploadProgress, reply.get(), rearm);
    const auto onHeaders = [raw = reply.get(), weak, rearm, checkSize] {
        const QVariant announced = raw->header(QNetworkRequest::ContentLengthHeader);
        const qint64 length = announced.isValid() ? announced.toLongLong() : 0;
        if (!checkSize(length)) return;
        if (const auto live = weak.lock()) live->body.reserve(static_cast<std::size_t>(length));
        rearm();
    };
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(), onHeaders);
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [raw = reply.get(), weak, rearm, checkSize] {
        const auto live = weak.lock();
        if (!live) return;
        takeArrived(*raw, live->body);
        if (checkSize(static_cast<qint64>(live->body.size()))) rearm();
    });
    // Once the reply is whole no timer may judge it any more, even before the waiting code resumes.
    QObject::connect(reply.get(), &QNetworkReply::finished, reply.get(), [exchange] {
        exchange->inactivity.cancel();
        exchange->deadline.cancel();
        exchange->finished->complete(true);
    });
    co_await *exchange->finished;

    // Errors below 100 are of the connection (refused, TLS, cut off); the
    // others only restate an HTTP status, which the caller judges.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!exchange->givenUp.empty()) throw TransportError(exchange->givenUp);
    const bool connectionFailed = reply->error() != QNetworkReply::NoError && reply->error() < 100;
    if (connectionFailed || !status.isValid()) throw TransportError(describeFailure(*reply));
    co_return readReply(*reply, status.toInt(), std::move(exchange->body));
}

}  // namespace nimbo
