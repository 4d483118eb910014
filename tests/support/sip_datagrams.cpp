/*
 * Talks SIP as raw text over one UDP socket bound to a loopback address. A test names itself with
 * hostPort(), sends whole datagrams and reads the replies one at a time. finalAnswer() loops over
 * receive() and picks its answer with statusCode() and headerValue(); the datagrams it passes over
 * are consumed, so a later receive() does not see them.
 */
#include "tests/support/sip_datagrams.h"

#include "tests/support/loopback_network.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace test_support {

namespace {

sockaddr_in peerAddress(const std::string& host, int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, host.c_str(), &address.sin_addr);
    return address;
}

}  // namespace

SipDatagrams::SipDatagrams(const std::string& address) : address_(address) {
    const UdpSocket bound = udpSocketOn(address);
    socket_ = bound.fd;
    port_ = bound.port;
    // Floods of large datagrams come back as floods of answers.
    const int buffer = 4 * 1024 * 1024;
    ::setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
}

SipDatagrams::~SipDatagrams() {
    ::close(socket_);
}

std::string SipDatagrams::hostPort() const {
    return address_ + ":" + std::to_string(port_);
}

void SipDatagrams::send(const std::string& to, const std::string& datagram) {
    const auto colon = to.rfind(':');
    const sockaddr_in peer = peerAddress(to.substr(0, colon), std::stoi(to.substr(colon + 1)));
    ::sendto(socket_, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&peer), sizeof peer);
}

std::optional<std::string> SipDatagrams::receive(std::chrono::milliseconds bound) {
    pollfd watch{socket_, POLLIN, 0};
    if (::poll(&watch, 1, static_cast<int>(bound.count())) <= 0) return std::nullopt;
    // Larger than any UDP payload over IPv4, so recv cuts nothing off. An empty datagram comes
    // back as an empty string, not as none.
    std::vector<char> buffer(65536);
    const ssize_t size = ::recv(socket_, buffer.data(), buffer.size(), 0);
    if (size < 0) return std::nullopt;
    return std::string(buffer.data(), static_cast<std::size_t>(size));
}

std::optional<std::string> SipDatagrams::finalAnswer(const std::string& callId, std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (auto now = std::chrono::steady_clock::now(); now < deadline; now = std::chrono::steady_clock::now()) {
        // Waits only for the time left, so skipped datagrams do not extend the bound.
        const auto datagram = receive(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now));
        if (datagram && statusCode(*datagram) >= 200 && headerValue(*datagram, "Call-ID") == callId) return datagram;
    }
    return std::nullopt;
}

int statusCode(const std::string& message) {
    constexpr std::string_view version = "SIP/2.0 ";
    // A request fails the prefix check and gives 0, which finalAnswer() skips along with the
    // provisional 1xx codes.
    if (message.compare(0, version.size(), version) != 0 || message.size() < version.size() + 3) return 0;
    return std::atoi(message.substr(version.size(), 3).c_str());
}

std::string headerValue(const std::string& message, const std::string& name) {
    // The line break before and the colon after make this match a whole header name, spelled
    // exactly so, and not the start line.
    const std::string wanted = "\r\n" + name + ":";
    const auto at = message.find(wanted);
    if (at == std::string::npos) return {};
    auto start = message.find_first_not_of(' ', at + wanted.size());
    return message.substr(start, message.find("\r\n", start) - start);
}

}  // namespace test_support
