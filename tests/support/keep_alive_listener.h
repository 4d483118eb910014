#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace test_support {

// A SIP peer on a UDP port of 127.0.0.1 that answers nothing and counts the
// transport keep-alives it receives (datagrams of bare CRLFs). A client that
// registers with it opens the flow that its keep-alives then keep open.
class KeepAliveListener {
public:
    KeepAliveListener();
    ~KeepAliveListener();
    KeepAliveListener(const KeepAliveListener&) = delete;
    KeepAliveListener& operator=(const KeepAliveListener&) = delete;

    int port() const { return port_; }
    // Waits until `count` keep-alives have arrived in all; false when the
    // safety time-out passed first.
    bool waitForKeepAlives(int count, std::chrono::milliseconds safety = std::chrono::seconds(20));

private:
    void receive();

    int socket_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable arrived_;
    int keepAlives_ = 0;
    std::thread thread_;
};

}  // namespace test_support
