// The SIP engine's start time and idle memory, and the delays a softphone user
// feels: from placing a call to the INVITE on the wire, and from a received
// INVITE to the incoming-call callback. Peers are plain UDP sockets on
// loopback, so the figures are the engine's own.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

#include "telvox_core/engine/engine.h"

namespace {

using namespace telvox::engine;
using Clock = std::chrono::steady_clock;

// Counts the events the benchmarks wait for.
class Waiter : public EventSink {
public:
    void endpointReady() override { bump([&] { ++ready; }); }
    void onRegState(int32_t, const OnRegStateParam&, const AccountInfo&) override {}
    void onCallState(int32_t id, const CallInfo& info) override {
        bump([&] {
            if (info.state == InvState::Incoming) incoming = id;
            if (info.state == InvState::Disconnected) ++ended;
        });
    }
    void onVideoFormatChanged(int32_t, const MediaFmtChangedEvent&) override {}
    void onMediaState(int32_t, const CallInfo&) override {}
    void onBuddyStateChange(const BuddyInfo&) override {}
    void onBuddyNotify(const BuddyInfo&, const OnBuddyNotifyParam&) override {}
    void onCallTransferStatus(const CallInfo&, const OnCallTransferStatusParam&) override {}
    void newTransferringCall(const CallInfo&, int32_t) override {}
    void newReplacedCall(const CallInfo&, int32_t) override {}
    void onCallMediaTransportState(const CallInfo&, const OnCallMediaTransportStateParam&) override {}
    void onInstantMessage(const OnInstantMessageParam&) override {}

    template <class P>
    bool wait(P done) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), done);
    }

    std::mutex mutex;
    std::condition_variable changed;
    int ready = 0;
    int incoming = -1;
    int ended = 0;

private:
    template <class F>
    void bump(F f) {
        {
            std::lock_guard lock(mutex);
            f();
        }
        changed.notify_all();
    }
};

std::string document() {
    return R"({"EpConfig": {"UaConfig": {"userAgent": "bench"}, "LogConfig": {"level": 0},
               "MedConfig": {"ecTailLen": 0}, "CoreConfig": {"audioDevices": "null"}}})";
}

long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

class UdpPeer {
public:
    UdpPeer() {
        fd_ = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~UdpPeer() { close(fd_); }
    int port() const { return port_; }

    // The next datagram that starts with `prefix`, or "" after 5 s.
    std::string receive(const std::string& prefix) {
        char buffer[8192];
        for (;;) {
            pollfd watch{fd_, POLLIN, 0};
            if (poll(&watch, 1, 5000) <= 0) return {};
            const ssize_t size = recv(fd_, buffer, sizeof buffer, 0);
            if (size > 0 && std::string(buffer, size).rfind(prefix, 0) == 0) return std::string(buffer, size);
        }
    }
    void send(int port, const std::string& text) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        sendto(fd_, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

std::string header(const std::string& message, const std::string& name) {
    const size_t start = message.find("\r\n" + name + ":");
    if (start == std::string::npos) return {};
    const size_t end = message.find("\r\n", start + 2);
    return message.substr(start + 2, end - start - 2);
}

struct RunningEngine {
    Waiter events;
    Engine engine{events};
    RunningEngine() {
        engine.init(document());
        events.wait([&] { return events.ready > 0; });
    }
};

void BM_EngineStart(benchmark::State& state) {
    // Memory is taken from the first start: later ones reuse what the first freed.
    long before = 0;
    long idle = 0;
    for (auto _ : state) {
        Waiter events;
        Engine engine(events);
        if (before == 0) before = residentKb();
        const auto start = Clock::now();
        engine.init(document());
        events.wait([&] { return events.ready > 0; });
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (idle == 0) idle = residentKb();
        engine.shutdown();
    }
    state.counters["process_MB"] = static_cast<double>(idle) / 1024.0;
    state.counters["engine_MB"] = static_cast<double>(idle - before) / 1024.0;
}
BENCHMARK(BM_EngineStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_NewCallToInviteOnTheWire(benchmark::State& state) {
    RunningEngine running;
    UdpPeer peer;
    const int account = running.engine.createAccount();
    running.engine.configureAccount(account, R"({"AccountConfig": {"idUri": "sip:101@127.0.0.1",
        "AccountRegConfig": {"registerOnAdd": false},
        "AccountSipConfig": {"proxies": ["sip:127.0.0.1:)" + std::to_string(peer.port()) + R"("]}}})");
    const int enginePort = running.engine.listeningPort("udp");
    int calls = 0;
    for (auto _ : state) {
        const int call = running.engine.createCall(account);
        const auto start = Clock::now();
        running.engine.makeCall(call, "sip:102@127.0.0.1", running.engine.defaultCallOpParam());
        const std::string invite = peer.receive("INVITE ");
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        // Refuse it, so that the call ends at once.
        peer.send(enginePort, "SIP/2.0 486 Busy Here\r\n" + header(invite, "Via") + "\r\n" + header(invite, "From") + "\r\n" +
                                  header(invite, "To") + ";tag=bench\r\n" + header(invite, "Call-ID") + "\r\n" +
                                  header(invite, "CSeq") + "\r\nContent-Length: 0\r\n\r\n");
        ++calls;
        running.events.wait([&] { return running.events.ended >= calls; });
    }
}
BENCHMARK(BM_NewCallToInviteOnTheWire)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_InviteToIncomingCallback(benchmark::State& state) {
    RunningEngine running;
    UdpPeer peer;
    const int enginePort = running.engine.listeningPort("udp");
    int calls = 0;
    for (auto _ : state) {
        const std::string callId = "bench-" + std::to_string(calls) + "@127.0.0.1";
        const std::string sdp = "v=0\r\no=b 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\nm=audio 40000 RTP/AVP 0\r\n";
        const std::string invite =
            "INVITE sip:101@127.0.0.1:" + std::to_string(enginePort) + " SIP/2.0\r\n" +
            "Via: SIP/2.0/UDP 127.0.0.1:" + std::to_string(peer.port()) + ";branch=z9hG4bK-bench-" + std::to_string(calls) + "\r\n" +
            "From: <sip:pbx@127.0.0.1>;tag=b" + std::to_string(calls) + "\r\nTo: <sip:101@127.0.0.1>\r\nCall-ID: " + callId +
            "\r\nCSeq: 1 INVITE\r\nContact: <sip:pbx@127.0.0.1:" + std::to_string(peer.port()) +
            ">\r\nMax-Forwards: 70\r\nContent-Type: application/sdp\r\nContent-Length: " + std::to_string(sdp.size()) +
            "\r\n\r\n" + sdp;
        const int before = running.events.incoming;
        const auto start = Clock::now();
        peer.send(enginePort, invite);
        running.events.wait([&] { return running.events.incoming != before; });
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        running.engine.hangup(running.events.incoming, running.engine.defaultCallOpParam());
        ++calls;
        running.events.wait([&] { return running.events.ended >= calls; });
    }
}
BENCHMARK(BM_InviteToIncomingCallback)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
