/*
 * Binds a UDP socket on loopback and sorts what arrives, on a thread of its own, into keep-alives
 * and requests by Call-ID. That thread changes the counts under the mutex and wakes the waiting
 * test after each datagram it counts, so that the test checks its condition again.
 */
#include "tests/support/keep_alive_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>

namespace test_support {

KeepAliveListener::KeepAliveListener() {
    socket_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port_ = ntohs(address.sin_port);
    }
    thread_ = std::thread([this] { receive(); });
}

KeepAliveListener::~KeepAliveListener() {
    // The thread must be joined before the socket closes, as it still polls it; an idle thread
    // notices the flag within about 50 ms, the poll time-out.
    stop_ = true;
    thread_.join();
    ::close(socket_);
}

bool KeepAliveListener::waitForKeepAlives(int count, std::chrono::milliseconds safety) {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, safety, [&] { return keepAlives_ >= count; });
}

std::optional<std::size_t> KeepAliveListener::requestsWhenAllAreRetransmitted(std::chrono::milliseconds safety) {
    std::unique_lock lock(mutex_);
    // An empty map would satisfy all_of, hence the test for it. With two Call-IDs seen 2 and 1
    // times the wait goes on until the second repeats, and the result is 2.
    const bool settled = arrived_.wait_for(lock, safety, [&] {
        return !requests_.empty() && std::ranges::all_of(requests_, [](const auto& entry) { return entry.second > 1; });
    });
    if (!settled) return std::nullopt;
    return requests_.size();
}

namespace {
// The result serves as a map key and keeps the header name; requests without such a line share the
// empty key.
std::string callIdOf(std::string_view request) {
    const auto start = request.find("\nCall-ID:");
    if (start == std::string_view::npos) return {};
    const auto end = request.find('\r', start);
    return std::string(request.substr(start, end - start));
}
}  // namespace

void KeepAliveListener::receive() {
    char datagram[65536];
    while (!stop_) {
        pollfd watch{socket_, POLLIN, 0};
        if (::poll(&watch, 1, 50) <= 0) continue;
        const ssize_t size = ::recv(socket_, datagram, sizeof datagram, 0);
        if (size <= 0) continue;
        const std::string_view received(datagram, static_cast<size_t>(size));
        {
            const std::lock_guard lock(mutex_);
            // A datagram counts once, however many CRLFs it holds.
            if (received.find_first_not_of("\r\n") == std::string_view::npos) {
                ++keepAlives_;
            } else {
                ++requests_[callIdOf(received)];
            }
        }
        arrived_.notify_all();
    }
}

}  // namespace test_support
