#pragma once

namespace telvox_core::engine {

// This process's UDP socket bound to `port` (belle-sip's listening socket,
// which it does not hand out); -1 when there is none.
int udpSocketOn(int port);

// Asks for a receive buffer of `bytes` on the socket; the size the kernel
// granted. The kernel's default (208 KiB) holds a few hundred small
// datagrams, and a burst of MESSAGEs that the PBX relays faster than the
// engine takes them overflowed it: the kernel dropped the rest, and the PBX's
// retransmissions brought them half a second later, out of order, or not at
// all. Linux grants twice what is asked, for its own bookkeeping, up to twice
// net.core.rmem_max (a stock kernel's 212,992 bytes: 425,984).
int widenReceiveBuffer(int socket, int bytes);

}  // namespace telvox_core::engine
