#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace test_support {

// A DNS server on 127.0.0.1 that knows the IPv4 addresses a test gives it,
// one per name, and nothing else (other names and other record types: no
// such name). It counts the questions it was asked about each name.
class DnsPeer {
public:
    DnsPeer();
    ~DnsPeer();
    DnsPeer(const DnsPeer&) = delete;
    DnsPeer& operator=(const DnsPeer&) = delete;

    // "127.0.0.1:port"
    std::string address() const;
    // From now on `name` is at `ipv4`.
    void know(const std::string& name, const std::string& ipv4);
    int questionsAbout(const std::string& name) const;

private:
    void serve();
    std::string answer(const std::string& query);

    int socket_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::map<std::string, std::string> known_;
    std::map<std::string, int> questions_;
    std::thread thread_;
};

}  // namespace test_support
