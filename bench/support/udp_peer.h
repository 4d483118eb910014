#pragma once

// A plain UDP socket on loopback that stands in for a SIP peer in the
// benchmarks, so that the figures are the measured side's own.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

namespace bench {

class UdpPeer {
public:
    // On 127.0.0.1, or another loopback address ("127.0.0.2": a host the engine does not trust).
    explicit UdpPeer(const char* host = "127.0.0.1") {
        fd_ = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        inet_pton(AF_INET, host, &address.sin_addr);
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        // Floods are answered by floods.
        const int buffer = 4 * 1024 * 1024;
        setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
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

    // How many datagrams that start with `prefix` arrive before `deadline`.
    int countUntil(const std::string& prefix, std::chrono::steady_clock::time_point deadline) {
        int counted = 0;
        std::string buffer(65536, '\0');
        for (auto now = std::chrono::steady_clock::now(); now < deadline; now = std::chrono::steady_clock::now()) {
            pollfd watch{fd_, POLLIN, 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
            if (poll(&watch, 1, static_cast<int>(std::max<long long>(left, 1))) <= 0) continue;
            const ssize_t size = recv(fd_, buffer.data(), buffer.size(), 0);
            counted += size > 0 && buffer.compare(0, prefix.size(), prefix) == 0;
        }
        return counted;
    }

    // How many datagrams that start with `prefix` arrive until none has for `quiet`.
    int countUntilQuiet(const std::string& prefix, std::chrono::milliseconds quiet) {
        int counted = 0;
        for (int more = 1; more > 0; counted += more) more = countUntil(prefix, std::chrono::steady_clock::now() + quiet);
        return counted;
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
