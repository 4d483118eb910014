/*
 * Isolates the process in a network namespace with a working loopback interface, and opens, probes
 * and connects sockets on loopback addresses. The probes close their sockets before they answer,
 * so a result describes that moment and reserves nothing; connectToLoopback and udpSocketOn hand
 * an open descriptor to the caller.
 */
#include "tests/support/loopback_network.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace test_support {

namespace {

// A new network namespace starts with its loopback interface down. The flags are read first so
// that the others stay as they were.
bool bringLoopbackUp() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return false;
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool ok = ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    if (ok) {
        request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP | IFF_RUNNING);
        ok = ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    }
    close(fd);
    return ok;
}

sockaddr_in loopbackAddress(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

bool bindable(int type, int port) {
    const int fd = socket(AF_INET, type, 0);
    if (fd < 0) return false;
    const sockaddr_in address = loopbackAddress(port);
    const bool ok = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

}  // namespace

bool enterLoopbackNetwork() {
    // Static, so that later calls repeat the first result; a second unshare would move the process
    // to yet another namespace, away from sockets already open.
    static const bool entered = unshare(CLONE_NEWNET) == 0 && bringLoopbackUp();
    return entered;
}

int freePort() {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address = loopbackAddress(0);  // any port the kernel picks
        socklen_t length = sizeof address;
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        // Closed before the probes, since this socket would itself make the UDP probe fail.
        close(fd);
        const int port = ntohs(address.sin_port);
        // The kernel chose the number for UDP only: if it gives 40000 and TCP 40000 is taken, the
        // next round asks again. After 100 rounds the result is 0.
        if (bindable(SOCK_STREAM, port) && bindable(SOCK_DGRAM, port)) return port;
    }
    return 0;
}

int connectToLoopback(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    const sockaddr_in address = loopbackAddress(port);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
    close(fd);
    return -1;
}

bool acceptsConnections(int port) {
    const int fd = connectToLoopback(port);
    if (fd >= 0) close(fd);
    return fd >= 0;
}

UdpSocket udpSocketOn(const std::string& address) {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local = loopbackAddress(0);
    inet_pton(AF_INET, address.c_str(), &local.sin_addr);
    socklen_t length = sizeof local;
    // Port 0 in the bind lets the kernel choose, and getsockname reads the choice back into local.
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
        if (fd >= 0) close(fd);
        throw std::runtime_error("no UDP socket on " + address);
    }
    return {fd, ntohs(local.sin_port)};
}

}  // namespace test_support
