#pragma once

#include <QCoroTask>
#include <QSslConfiguration>
#include <QUrl>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "nimbo_api/client/http_reply.h"
#include "platform/core/error.h"
#include "platform/scheduler.h"

namespace nimbo {

class NetworkThread;

// A request that got no HTTP reply: no connection, a TLS failure, a reply cut
// off, nothing received for the inactivity time, no whole reply by the
// request's deadline, or a reply over its size bound.
class TransportError : public platform::Error {
public:
    using platform::Error::Error;
};

// What one request may take: all of its time, and the bytes of its reply
// body, which is held in memory whole.
struct RequestLimits {
    platform::Duration deadline;
    std::size_t maxReplyBytes;
};

// Sends one request and reads its whole reply over Qt Network, the way the
// PBX clients need it: redirects are handed back rather than followed, no
// cookie is stored or added (the API keeps its one cookie itself), TLS is
// always verified, and a reply that moves no byte for 15 seconds is given up,
// as is one that outlasts its request's deadline or outgrows its size bound.
//
// The replies are read on the transport's network thread, which also turns a
// finished one into an HttpReply; the calling thread (the GUI thread) keeps
// the timers and only sees the reply whole, so a body of megabytes never
// costs it more than a move.
class HttpTransport {
public:
    static constexpr platform::Duration kInactivityTimeout{15000};

    // Trusts the system's certificate authorities plus those in the PEM file
    // that CORVALA_EXTRA_CA_CERTS names, read now.
    explicit HttpTransport(platform::Duration inactivityTimeout = kInactivityTimeout);

    // Any HTTP status is a reply; only a missing reply throws TransportError.
    QCoro::Task<HttpReply> send(QUrl url, std::string method, std::vector<std::pair<std::string, std::string>> headers,
                                std::string body, RequestLimits limits);

private:
    platform::Duration inactivityTimeout_;
    QSslConfiguration tls_;
    // Shared with each request under way, so the thread outlives them all.
    std::shared_ptr<NetworkThread> network_;
};

}  // namespace nimbo
