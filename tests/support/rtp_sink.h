#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace test_support {

// Receives the RTP that a peer's SDP points to (127.0.0.1:port) and tells what
// it carried: G.711 audio levels and RFC 2833 digits.
class RtpSink {
public:
    struct Heard {
        int packets = 0;
        int audioPackets = 0;          // PCMU or PCMA
        int lastAudioPeak = 0;         // largest |sample| of the last audio packet, 16-bit scale
        std::string digits;            // RFC 2833 events, each counted once at its end
    };

    RtpSink();
    ~RtpSink();
    RtpSink(const RtpSink&) = delete;
    RtpSink& operator=(const RtpSink&) = delete;

    int port() const { return port_; }
    Heard heard() const;
    bool waitFor(const std::function<bool(const Heard&)>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(10));

private:
    void receive();

    int socket_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    Heard heard_;
    uint32_t lastEventTimestamp_ = 0;
    std::thread thread_;
};

}  // namespace test_support
