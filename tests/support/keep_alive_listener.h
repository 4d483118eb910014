#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <map>
#include <optional>
#include <string>
#include <thread>

namespace test_support {

// A SIP peer on a UDP port of 127.0.0.1 that answers nothing and counts the
// transport keep-alives it receives (datagrams of bare CRLFs) and the
// requests, by Call-ID. A client that registers with it opens the flow that
// its keep-alives then keep open.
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
    // Waits until every request that came has come again (nothing is
    // answered, so the client retransmits each), which means the client
    // stopped starting new ones, and gives how many distinct Call-IDs came;
    // nullopt when the safety time-out passed first.
    std::optional<std::size_t> requestsWhenAllAreRetransmitted(
        std::chrono::milliseconds safety = std::chrono::seconds(20));

private:
    void receive();

    int socket_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable arrived_;
    int keepAlives_ = 0;
    // How often each Call-ID came.
    std::map<std::string, int> requests_;
    std::thread thread_;
};

}  // namespace test_support
