#include "nimbo_api/client/http_transport.h"

#include <QMetaEnum>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <algorithm>
#include <memory>
#include <optional>

#include "nimbo_api/client/log_safety.h"
#include "nimbo_api/client/network_thread.h"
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

std::string describeFailure(QNetworkReply& reply) {
    const char* name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(reply.error());
    return maskUrlCredentials(std::string(name ? name : "NetworkError") + ": " + reply.errorString().toStdString());
}

// Moves what arrived into the body.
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

// How a request ended, as the network thread saw it.
struct Arrival {
    std::optional<HttpReply> reply = std::nullopt;  // a whole HTTP reply, whatever its status
    std::string failure = {};                       // else why there is none
    bool abortedByWaiter = false;                   // the waiting side gave it up first
};

// The network thread's side of one request, touched there only. The reply's
// handlers hold it, so it lives as long as the reply.
struct Collecting {
    QNetworkReply* reply = nullptr;  // null once it finished or was dropped
    std::string body;                // what arrived so far
    std::string overSize;            // why the reply was aborted here; "" when it was not
    bool abortedByWaiter = false;

    void abortOverSize(std::string why) {
        if (!overSize.empty()) return;
        overSize = std::move(why);
        reply->abort();
    }
};

Arrival arrivalOf(QNetworkReply& reply, Collecting& collecting) {
    if (collecting.abortedByWaiter) return {.abortedByWaiter = true};
    if (!collecting.overSize.empty()) return {.failure = collecting.overSize};
    // Errors below 100 are of the connection (refused, TLS, cut off); the
    // others only restate an HTTP status, which the caller judges.
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool connectionFailed = reply.error() != QNetworkReply::NoError && reply.error() < 100;
    if (connectionFailed || !status.isValid()) return {.failure = describeFailure(reply)};
    return {.reply = readReply(reply, status.toInt(), std::move(collecting.body))};
}

// The waiting side of one request, on the thread that sent it: the timers
// that may give the reply up, and how it ended. The waiting coroutine alone
// owns it; when it goes, a reply still under way is dropped.
struct Waiting : std::enable_shared_from_this<Waiting> {
    std::shared_ptr<NetworkThread> network;
    std::weak_ptr<Collecting> collecting;
    platform::Duration inactivityTimeout;
    std::string givenUp;  // why the reply was given up here; "" when it was not
    platform::TimerHandle inactivity;
    platform::TimerHandle deadline;
    std::optional<Arrival> arrival;
    std::shared_ptr<platform::Completion<bool>> arrived = std::make_shared<platform::Completion<bool>>();

    Waiting(std::shared_ptr<NetworkThread> thread, std::weak_ptr<Collecting> reading, platform::Duration timeout)
        : network(std::move(thread)), collecting(std::move(reading)), inactivityTimeout(timeout) {}

    ~Waiting() {
        network->post([reading = collecting] {
            const auto live = reading.lock();
            if (live && live->reply) std::exchange(live->reply, nullptr)->deleteLater();
        });
    }

    void rearm() {
        inactivity = platform::scheduler().singleShot(inactivityTimeout, [weak = weak_from_this()] {
            if (const auto stalled = weak.lock()) stalled->giveUp("no byte of the reply for " + seconds(stalled->inactivityTimeout));
        });
    }

    void giveUp(std::string why) {
        if (!givenUp.empty()) return;
        givenUp = std::move(why);
        network->post([reading = collecting] {
            const auto live = reading.lock();
            if (!live || !live->reply) return;
            live->abortedByWaiter = true;
            live->reply->abort();
        });
    }

    // Once the reply is whole no timer may judge it any more, even before the waiting code resumes.
    void take(Arrival ended) {
        inactivity.cancel();
        deadline.cancel();
        arrival = std::move(ended);
        arrived->complete(true);
    }
};

// On the network thread: sends the request and collects its reply, telling
// the waiting side of each sign of life and of the end.
void collect(NetworkThread& network, const QNetworkRequest& request, const QByteArray& verb,
             const std::optional<QByteArray>& payload, const std::shared_ptr<Collecting>& collecting,
             std::size_t maxReplyBytes, const std::weak_ptr<Waiting>& waiting) {
    QNetworkAccessManager& manager = network.manager();
    QNetworkReply* reply =
        payload ? manager.sendCustomRequest(request, verb, *payload) : manager.sendCustomRequest(request, verb);
    collecting->reply = reply;
    const auto alive = [thread = &network, waiting] {
        thread->postBack([waiting] {
            if (const auto live = waiting.lock()) live->rearm();
        });
    };
    // Qt holds back progress signals to a few a second, so arriving bytes are
    // seen by readyRead.
    const auto withinBound = [collecting, limit = static_cast<qint64>(maxReplyBytes)](qint64 bytes) {
        if (bytes <= limit) return true;
        collecting->abortOverSize("the reply is larger than " + mebibytes(static_cast<std::size_t>(limit)));
        return false;
    };
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, alive);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, collecting, alive, withinBound] {
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        const qint64 length = announced.isValid() ? announced.toLongLong() : 0;
        if (!withinBound(length)) return;
        collecting->body.reserve(static_cast<std::size_t>(length));
        alive();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, collecting, alive, withinBound] {
        takeArrived(*reply, collecting->body);
        if (withinBound(static_cast<qint64>(collecting->body.size()))) alive();
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [thread = &network, collecting, waiting] {
        QNetworkReply* done = std::exchange(collecting->reply, nullptr);
        if (!done) return;
        Arrival ended = arrivalOf(*done, *collecting);
        done->deleteLater();
        thread->postBack([waiting, ended = std::move(ended)]() mutable {
            if (const auto live = waiting.lock()) live->take(std::move(ended));
        });
    });
}

}  // namespace

HttpTransport::HttpTransport(platform::Duration inactivityTimeout)
    : inactivityTimeout_(inactivityTimeout),
      tls_(trustedConfiguration()),
      network_(std::make_shared<NetworkThread>()) {}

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
    std::optional<QByteArray> payload;
    if (!body.empty() || method == "POST") payload = QByteArray::fromStdString(body);

    auto collecting = std::make_shared<Collecting>();
    const auto waiting = std::make_shared<Waiting>(network_, collecting, inactivityTimeout_);
    waiting->rearm();
    waiting->deadline = platform::scheduler().singleShot(limits.deadline, [weak = std::weak_ptr(waiting), limits] {
        if (const auto late = weak.lock()) late->giveUp("no whole reply within " + seconds(limits.deadline));
    });
    network_->post([thread = network_.get(), request, verb = QByteArray::fromStdString(method), payload,
                    collecting = std::move(collecting), maxBytes = limits.maxReplyBytes,
                    weak = std::weak_ptr(waiting)] { collect(*thread, request, verb, payload, collecting, maxBytes, weak); });
    co_await *waiting->arrived;

    Arrival arrival = std::move(*waiting->arrival);
    if (arrival.abortedByWaiter) throw TransportError(waiting->givenUp);
    if (!arrival.reply) throw TransportError(arrival.failure);
    co_return std::move(*arrival.reply);
}

}  // namespace nimbo
