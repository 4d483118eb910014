/*
 * Listens on a loopback UDP port and boils the RTP that arrives down to one Heard record. The
 * constructor binds the socket before it starts the thread that runs receive(). That thread
 * updates the record under mutex_ and then wakes waitFor, which tests its condition under the same
 * lock.
 */
#include "tests/support/rtp_sink.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace test_support {

namespace {

// Expands one G.711 mu-law byte, whose bits travel inverted, and takes off the bias of 0x84 (132).
// Byte 0xFF gives 0; byte 0x00 gives -((252 << 7) - 132) = -32124.
int muLaw(uint8_t byte) {
    byte = static_cast<uint8_t>(~byte);
    const int sign = byte & 0x80;
    const int exponent = (byte >> 4) & 0x07;
    const int mantissa = byte & 0x0f;
    const int magnitude = ((mantissa << 3) + 0x84) << exponent;
    return sign ? -(magnitude - 0x84) : magnitude - 0x84;
}

// Expands one G.711 A-law byte; the XOR undoes the inversion of every other bit. A-law has no
// zero: the quietest byte, 0xD5, gives 8, so silence shows a peak of 8 here.
int aLaw(uint8_t byte) {
    byte ^= 0x55;
    const int exponent = (byte >> 4) & 0x07;
    const int mantissa = byte & 0x0f;
    int magnitude = exponent == 0 ? (mantissa << 4) + 8 : ((mantissa << 4) + 0x108) << (exponent - 1);
    return (byte & 0x80) ? magnitude : -magnitude;
}

}  // namespace

RtpSink::RtpSink() {
    socket_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // RTP ports are even; the next one stays free for RTCP.
    for (int port = 20000 + (getpid() % 2000) * 2; port < 60000; port += 2) {
        address.sin_port = htons(static_cast<uint16_t>(port));
        // A taken port moves the search on by two. Process id 12345 starts at 20000 + 345 * 2 =
        // 20690, which keeps parallel test processes apart; port_ stays 0 if nothing binds.
        if (bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            port_ = port;
            break;
        }
    }
    thread_ = std::thread([this] { receive(); });
}

RtpSink::~RtpSink() {
    // The thread must be joined before the socket it polls is closed.
    stop_ = true;
    thread_.join();
    close(socket_);
}

RtpSink::Heard RtpSink::heard() const {
    std::lock_guard lock(mutex_);
    return heard_;
}

bool RtpSink::waitFor(const std::function<bool(const Heard&)>& condition, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // The condition runs with mutex_ held, so it must not call heard(), which locks it again.
    return changed_.wait_for(lock, timeout, [&] { return condition(heard_); });
}

void RtpSink::receive() {
    uint8_t packet[2048];
    while (!stop_) {
        pollfd watch{socket_, POLLIN, 0};
        // The 50 ms limit lets the loop notice stop_ when no packet comes.
        if (poll(&watch, 1, 50) <= 0) continue;
        const ssize_t size = recv(socket_, packet, sizeof packet, 0);
        if (size < 12) continue;
        const int payloadType = packet[1] & 0x7f;
        // The low four bits count 4-byte CSRC entries after the fixed 12 bytes: 2 entries make 20.
        const size_t header = 12 + 4 * (packet[0] & 0x0f);
        const uint32_t timestamp = (uint32_t(packet[4]) << 24) | (uint32_t(packet[5]) << 16) | (uint32_t(packet[6]) << 8) | packet[7];
        {
            std::lock_guard lock(mutex_);
            ++heard_.packets;
            if ((payloadType == 0 || payloadType == 8) && size > static_cast<ssize_t>(header)) {
                int peak = 0;
                for (ssize_t i = static_cast<ssize_t>(header); i < size; ++i) {
                    peak = std::max(peak, std::abs(payloadType == 0 ? muLaw(packet[i]) : aLaw(packet[i])));
                }
                ++heard_.audioPackets;
                heard_.lastAudioPeak = peak;
            } else if (payloadType >= 96 && size >= static_cast<ssize_t>(header) + 4) {
                const bool end = packet[header + 1] & 0x80;
                // Senders repeat an event's end packet with the same timestamp, so only the first
                // one adds a digit.
                if (end && timestamp != lastEventTimestamp_) {
                    static const char kEvents[] = "0123456789*#ABCD";
                    const int event = packet[header];
                    if (event < 16) heard_.digits += kEvents[event];
                    lastEventTimestamp_ = timestamp;
                }
            }
        }
        changed_.notify_all();
    }
}

}  // namespace test_support
