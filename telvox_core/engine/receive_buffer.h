#pragma once

namespace telvox_core::engine {

// The kernel's default receive buffer (208 KiB) holds a few hundred small
// datagrams. A burst of MESSAGEs that the PBX relays faster than liblinphone
// takes them overflowed it: the kernel dropped the rest, and the PBX's
// retransmissions brought them half a second later, out of order, or not at
// all. The SIP socket's buffer is widened to what the system allows
// (net.core.rmem_max caps it).
inline constexpr int kSipReceiveBufferBytes = 4 * 1024 * 1024;

// Widens the receive buffer of this process's UDP socket bound to `port`
// (belle-sip's listening socket, which it does not hand out); the size the
// kernel granted, or 0 when no such socket was found.
int widenUdpReceiveBuffer(int port, int bytes = kSipReceiveBufferBytes);

}  // namespace telvox_core::engine
