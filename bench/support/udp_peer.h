#pragma once

// A plain UDP socket on 127.0.0.1 that stands in for a SIP peer in the
// benchmarks, so that the figures are the measured side's own.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace bench {

class UdpPeer {
public:
    UdpPeer() {
        fd_ = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~UdpPeer() { close(fd_); }
    UdpPeer(const UdpPeer&) = delete;
    UdpPeer& operator=(const UdpPeer&) = delete;

    int port() const { return port_; }

    // The next datagram that starts with `prefix`, or "" after 5 s.
    std::string receive(const std::string& prefix) {
        char buffer[8192];
        for (;;) {
            pollfd watch{fd_, POLLIN, 0};
            if (poll(&watch, 1, 5000) <= 0) return {};
            const ssize_t size = recv(fd_, buffer, sizeof buffer, 0);
            if (size > 0 && std::string(buffer, size).rfind(prefix, 0) == 0) return std::string(buffer, size);
        }
    }

    void send(int port, const std::string& text) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        sendto(fd_, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

// The whole line of a header of a SIP message ("Via: ..."), or "".
inline std::string header(const std::string& message, const std::string& name) {
    const size_t start = message.find("\r\n" + name + ":");
    if (start == std::string::npos) return {};
    const size_t end = message.find("\r\n", start + 2);
    return message.substr(start + 2, end - start - 2);
}

// A 486 answer to a received INVITE, so that the call ends at once.
inline std::string busyAnswerTo(const std::string& invite) {
    return "SIP/2.0 486 Busy Here\r\n" + header(invite, "Via") + "\r\n" + header(invite, "From") + "\r\n" +
           header(invite, "To") + ";tag=bench\r\n" + header(invite, "Call-ID") + "\r\n" + header(invite, "CSeq") +
           "\r\nContent-Length: 0\r\n\r\n";
}

// A 200 answer to a received REGISTER that keeps the binding for an hour.
inline std::string registeredAnswerTo(const std::string& request) {
    return "SIP/2.0 200 OK\r\n" + header(request, "Via") + "\r\n" + header(request, "From") + "\r\n" +
           header(request, "To") + ";tag=bench\r\n" + header(request, "Call-ID") + "\r\n" + header(request, "CSeq") +
           "\r\n" + header(request, "Contact") + ";expires=3600\r\nContent-Length: 0\r\n\r\n";
}

// An INVITE with an audio offer from the peer at `peerPort` to user 101 at
// the engine's `enginePort`; `n` keeps its Call-ID, tag and branch apart.
inline std::string inviteTo(int enginePort, int peerPort, int n) {
    const std::string sdp =
        "v=0\r\no=b 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\nm=audio 40000 RTP/AVP 0\r\n";
    const std::string number = std::to_string(n);
    return "INVITE sip:101@127.0.0.1:" + std::to_string(enginePort) + " SIP/2.0\r\n" +
           "Via: SIP/2.0/UDP 127.0.0.1:" + std::to_string(peerPort) + ";branch=z9hG4bK-bench-" + number + "\r\n" +
           "From: <sip:pbx@127.0.0.1>;tag=b" + number + "\r\nTo: <sip:101@127.0.0.1>\r\nCall-ID: bench-" + number +
           "@127.0.0.1\r\nCSeq: 1 INVITE\r\nContact: <sip:pbx@127.0.0.1:" + std::to_string(peerPort) +
           ">\r\nMax-Forwards: 70\r\nContent-Type: application/sdp\r\nContent-Length: " + std::to_string(sdp.size()) +
           "\r\n\r\n" + sdp;
}

}  // namespace bench
