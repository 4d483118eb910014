#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace test_support {

// A SIP peer that writes its requests itself, for the shapes sipp cannot send
// (any scheme in any header, a datagram that is no SIP at all) and for
// counting every answer that comes back: one UDP socket on a loopback
// address, sending and receiving whole datagrams.
class SipDatagrams {
public:
    explicit SipDatagrams(const std::string& address = "127.0.0.1");
    ~SipDatagrams();
    SipDatagrams(const SipDatagrams&) = delete;
    SipDatagrams& operator=(const SipDatagrams&) = delete;

    // "127.0.0.1:port", as a Via or Contact names it.
    std::string hostPort() const;
    // To "host:port".
    void send(const std::string& to, const std::string& datagram);
    // The next datagram, or none within `bound`.
    std::optional<std::string> receive(std::chrono::milliseconds bound);

    // The next final answer (2xx to 6xx) to the request of `callId`, skipping
    // provisional ones and whatever else arrives; none within `bound`.
    std::optional<std::string> finalAnswer(const std::string& callId,
                                           std::chrono::milliseconds bound = std::chrono::seconds(10));

private:
    int socket_ = -1;
    std::string address_;
    int port_ = 0;
};

// The status code of an answer ("SIP/2.0 403 Forbidden" is 403); 0 for a request.
int statusCode(const std::string& message);
// The value of a header of a message ("To"), without its name; "" when absent.
std::string headerValue(const std::string& message, const std::string& name);

}  // namespace test_support
