// The SIP engine's start time and idle memory, and the delays a softphone user
// feels: from placing a call to the INVITE on the wire, and from a received
// INVITE to the incoming-call callback; what a signed-in engine with no call
// costs while it waits; and what refusing a stranger's flood leaves behind.
// Peers are plain UDP sockets on loopback, so the figures are the engine's own.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/udp_peer.h"
#include "telvox_core/engine/engine.h"

namespace {

using namespace telvox_core::engine;
using bench::UdpPeer;
using Clock = std::chrono::steady_clock;

// Counts the events the benchmarks wait for.
class Waiter : public EventSink {
public:
    void endpointReady() override { bump([&] { ++ready; }); }
    void onRegState(int32_t, const OnRegStateParam& param, const AccountInfo&) override {
        bump([&] { registered = param.code == 200; });
    }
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
    bool registered = false;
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

// Times on a CPU and CPU time of all the process's threads, from
// /proc/<pid>/task/<tid>/schedstat: each time a thread is put on a CPU, it woke.
struct SchedTotals {
    unsigned long long cpuNs = 0;
    unsigned long long slices = 0;
};

SchedTotals processSchedTotals() {
    SchedTotals totals;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream stat(task.path() / "schedstat");
        unsigned long long cpuNs = 0;
        unsigned long long waitNs = 0;
        unsigned long long slices = 0;
        if (stat >> cpuNs >> waitNs >> slices) {
            totals.cpuNs += cpuNs;
            totals.slices += slices;
        }
    }
    return totals;
}

// With a second engine loop in the process no loop may sleep in its stack's
// poll, so the engine turns at its short period: the cost the sleep saves.
std::unique_ptr<EngineLoop> neighbourFor(const benchmark::State& state) {
    if (state.range(0) == 0) return nullptr;
    auto loop = std::make_unique<EngineLoop>();
    loop->start();
    return loop;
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
        peer.send(enginePort, bench::busyAnswerTo(invite));
        ++calls;
        running.events.wait([&] { return running.events.ended >= calls; });
    }
}
BENCHMARK(BM_NewCallToInviteOnTheWire)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_InviteToIncomingCallback(benchmark::State& state) {
    const auto neighbour = neighbourFor(state);
    RunningEngine running;
    UdpPeer peer;
    const int enginePort = running.engine.listeningPort("udp");
    int calls = 0;
    std::vector<double> delays;
    for (auto _ : state) {
        const std::string invite = bench::inviteTo(enginePort, peer.port(), calls);
        const int before = running.events.incoming;
        const auto start = Clock::now();
        peer.send(enginePort, invite);
        running.events.wait([&] { return running.events.incoming != before; });
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        delays.push_back(seconds * 1000.0);
        running.engine.hangup(running.events.incoming, running.engine.defaultCallOpParam());
        ++calls;
        running.events.wait([&] { return running.events.ended >= calls; });
    }
    std::sort(delays.begin(), delays.end());
    state.counters["median_ms"] = delays[delays.size() / 2];
    state.counters["p90_ms"] = delays[delays.size() * 9 / 10];
}
BENCHMARK(BM_InviteToIncomingCallback)
    ->ArgName("polled")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);

// Registered at a registrar that keeps the binding for an hour, no call: the
// engine should sleep until something arrives. The bench's own thread sleeps
// through the window too and counts one wake-up.
void BM_RegisteredIdle(benchmark::State& state) {
    const auto neighbour = neighbourFor(state);
    RunningEngine running;
    UdpPeer registrar;
    const int account = running.engine.createAccount();
    running.engine.configureAccount(account, R"({"AccountConfig": {"idUri": "sip:101@127.0.0.1",
        "AccountRegConfig": {"registrarUri": "sip:127.0.0.1:)" + std::to_string(registrar.port()) + R"(",
        "timeoutSec": 3600}}})");
    registrar.send(running.engine.listeningPort("udp"), bench::registeredAnswerTo(registrar.receive("REGISTER ")));
    if (!running.events.wait([&] { return running.events.registered; })) {
        state.SkipWithError("the account did not register");
        return;
    }
    constexpr auto kWindow = std::chrono::seconds(30);
    double wakeupsPerSecond = 0;
    double cpuPercent = 0;
    for (auto _ : state) {
        const SchedTotals before = processSchedTotals();
        std::this_thread::sleep_for(kWindow);
        const SchedTotals after = processSchedTotals();
        const double seconds = std::chrono::duration<double>(kWindow).count();
        wakeupsPerSecond = static_cast<double>(after.slices - before.slices) / seconds;
        cpuPercent = static_cast<double>(after.cpuNs - before.cpuNs) / 1e9 / seconds * 100.0;
    }
    state.counters["wakeups_per_s"] = wakeupsPerSecond;
    state.counters["cpu_percent"] = cpuPercent;
}
BENCHMARK(BM_RegisteredIdle)->ArgName("polled")->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

// A request outside any dialog from a host the engine does not trust, with a
// body of `bodyBytes`: refused 403.
std::string strangersRequest(const std::string& method, int enginePort, int peerPort, int n, std::size_t bodyBytes) {
    const std::string number = std::to_string(n);
    const std::string peer = "127.0.0.2:" + std::to_string(peerPort);
    return method + " sip:101@127.0.0.1:" + std::to_string(enginePort) + " SIP/2.0\r\nVia: SIP/2.0/UDP " + peer +
           ";branch=z9hG4bK-stranger-" + number + ";rport\r\nFrom: <sip:intruder@" + peer + ">;tag=s" + number +
           "\r\nTo: <sip:101@127.0.0.1>\r\nCall-ID: stranger-" + number + "\r\nCSeq: 1 " + method +
           "\r\nContact: <sip:intruder@" + peer + ">\r\nMax-Forwards: 70\r\nContent-Type: text/plain\r\n" +
           "Content-Length: " + std::to_string(bodyBytes) + "\r\n\r\n" + std::string(bodyBytes, 'x');
}

double heapMB() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / 1e6;
}

// A stranger's 10,000 MESSAGEs of 60 KiB at 500 a second, each refused: what
// the process's heap holds meanwhile (each refused request was kept 32 s
// after its 403); then 1,000 INVITEs that the stranger never acknowledges:
// how many 403s each gets (a transaction repeated its 403 until 32 s had
// passed).
void BM_RefusedFlood(benchmark::State& state) {
    RunningEngine running;
    UdpPeer stranger("127.0.0.2");
    const int enginePort = running.engine.listeningPort("udp");
    constexpr int kMessages = 10'000;
    constexpr int kInvites = 1'000;
    constexpr auto kPace = std::chrono::microseconds(2000);
    const std::string refused = "SIP/2.0 403 ";
    for (auto _ : state) {
        const double before = heapMB();
        double peak = 0;
        int answered = 0;
        auto next = Clock::now();
        for (int n = 0; n < kMessages; ++n) {
            stranger.send(enginePort, strangersRequest("MESSAGE", enginePort, stranger.port(), n, 60 * 1024));
            answered += stranger.countUntil(refused, next += kPace);
            if (n % 100 == 0) peak = std::max(peak, heapMB() - before);
        }
        answered += stranger.countUntilQuiet(refused, std::chrono::seconds(1));
        state.counters["messages_answered"] = answered;
        state.counters["heap_peak_MB"] = peak;
        state.counters["heap_after_MB"] = heapMB() - before;

        int inviteAnswers = 0;
        next = Clock::now();
        for (int n = kMessages; n < kMessages + kInvites; ++n) {
            stranger.send(enginePort, strangersRequest("INVITE", enginePort, stranger.port(), n, 0));
            inviteAnswers += stranger.countUntil(refused, next += kPace);
        }
        // Repeats would come at 0.5, 1, 2 and then every 4 s.
        inviteAnswers += stranger.countUntilQuiet(refused, std::chrono::seconds(5));
        state.counters["answers_per_invite"] = static_cast<double>(inviteAnswers) / kInvites;
    }
}
BENCHMARK(BM_RefusedFlood)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
