#pragma once

#include <string>

namespace test_support {

// Moves the test process into a network namespace of its own in which only
// the loopback interface exists and is up, so that real peers and the code
// under test can use any port and nothing leaves the machine. Must run before
// the process starts threads. Returns false where namespaces are not allowed
// (not root); the tests then use the machine's loopback with free ports.
bool enterLoopbackNetwork();

// A TCP and UDP port on 127.0.0.1 that nobody listens on right now.
int freePort();

// Whether something accepts TCP connections on 127.0.0.1 at `port` now.
bool acceptsConnections(int port);
// A TCP connection to 127.0.0.1 at `port` (the caller closes it); -1 when refused.
int connectToLoopback(int port);

// A UDP socket bound to a port the kernel picks on a loopback address (the
// caller closes it); throws when there is none.
struct UdpSocket {
    int fd;
    int port;
};
UdpSocket udpSocketOn(const std::string& address);

}  // namespace test_support
