/*
 * Finds a socket by going through the process's own open descriptors, and enlarges a socket's
 * receive buffer.
 */
#include "telvox_core/engine/udp_socket.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace telvox_core::engine {
namespace {

// The local port in host byte order; -1 when getsockname fails or the socket is neither IPv4 nor
// IPv6.
int boundPort(int fd) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return -1;
    if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
    return -1;
}

bool isDatagramSocket(int fd) {
    int type = 0;
    socklen_t length = sizeof type;
    return ::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) == 0 && type == SOCK_DGRAM;
}

}  // namespace

int udpSocketOn(int port) {
    std::error_code error;
    // With the error code given, a /proc that cannot be opened makes an empty loop and so -1. Each
    // entry's name is a descriptor number.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const int fd = std::atoi(entry.path().filename().c_str());
        // The type is checked too, as a TCP socket may be bound to the same port number.
        if (isDatagramSocket(fd) && boundPort(fd) == port) return fd;
    }
    return -1;
}

int widenReceiveBuffer(int socket, int bytes) {
    ::setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    // Stays 0 if the size cannot be read back.
    int granted = 0;
    socklen_t length = sizeof granted;
    ::getsockopt(socket, SOL_SOCKET, SO_RCVBUF, &granted, &length);
    return granted;
}

}  // namespace telvox_core::engine
