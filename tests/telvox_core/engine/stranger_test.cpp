// What anyone who can reach the engine's port costs it: the engine registered
// as 101 at kamailio, as the app runs it, and a stranger on another loopback
// address who connects and sends but never speaks for the PBX.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "platform/core/descriptors.h"
#include "telvox_core/engine/channel_sweep.h"
#include "tests/support/desktop_descriptor_limit.h"
#include "tests/support/kamailio.h"
#include "tests/support/loopback_network.h"
#include "tests/support/resident_memory.h"
#include "tests/support/sanitizer_build.h"
#include "tests/support/sipp.h"
#include "tests/telvox_core/engine/engine_fixture.h"

namespace telvox_core::engine::testing {
namespace {

using Kind = EventRecorder::Kind;
using test_support::Kamailio;
using test_support::Sipp;

constexpr const char* kStranger = "127.0.0.2";

sockaddr_in loopback(const char* address, int port) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, address, &to.sin_addr);
    return to;
}

// A stranger in a process of its own that opens `count` TCP connections from
// its address to the port and holds them, idle, as long as it lives.
class ConnectionHoarder {
public:
    ConnectionHoarder(int port, int count) {
        const sockaddr_in from = loopback(kStranger, 0);
        const sockaddr_in to = loopback("127.0.0.1", port);
        int report[2];
        if (::pipe(report) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            // Only system calls from here: the test's other threads are gone in this copy.
            rlimit limit{};
            ::getrlimit(RLIMIT_NOFILE, &limit);
            limit.rlim_cur = limit.rlim_max;
            ::setrlimit(RLIMIT_NOFILE, &limit);
            int connected = 0;
            for (int n = 0; n < count; ++n) {
                const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
                ::bind(socket, reinterpret_cast<const sockaddr*>(&from), sizeof from);
                if (::connect(socket, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) {
                    ++connected;
                } else {
                    ::close(socket);
                }
            }
            if (::write(report[1], &connected, sizeof connected) != sizeof connected) ::_exit(1);
            for (;;) ::pause();
        }
        ::close(report[1]);
        pollfd done{report[0], POLLIN, 0};
        if (::poll(&done, 1, 30'000) != 1 || ::read(report[0], &connected_, sizeof connected_) != sizeof connected_) {
            connected_ = -1;
        }
        ::close(report[0]);
    }
    ~ConnectionHoarder() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    ConnectionHoarder(const ConnectionHoarder&) = delete;
    ConnectionHoarder& operator=(const ConnectionHoarder&) = delete;

    int connected() const { return connected_; }

private:
    pid_t pid_ = -1;
    int connected_ = -1;
};

// Every descriptor the process may open under its soft limit but `spared`,
// held as long as it lives.
class UsedUpDescriptors {
public:
    explicit UsedUpDescriptors(long spared) {
        while (platform::descriptorsLeft() > spared) {
            const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (fd < 0) break;
            held_.push_back(fd);
        }
    }
    ~UsedUpDescriptors() {
        for (int fd : held_) ::close(fd);
    }
    UsedUpDescriptors(const UsedUpDescriptors&) = delete;
    UsedUpDescriptors& operator=(const UsedUpDescriptors&) = delete;

private:
    std::vector<int> held_;
};

class StrangerTest : public EngineFixture {
protected:
    void startRegistered(const std::string& transport = "", unsigned keepAliveSec = 15) {
        start(*engine_, events_);
        AccountConfig account = accountAt("101", registrar_.address() + transport);
        account.udpKaIntervalSec = keepAliveSec;
        const int id = addAccount(*engine_, account);
        ASSERT_TRUE(events_.next([id](const EventRecorder::Event& e) {
            return e.kind == Kind::RegState && e.id == id && e.reg.code == 200 && e.account.regIsActive;
        })) << "not registered";
    }

    // The PBX's next call through kamailio rings, is answered, and the
    // engine's audio reaches the caller.
    void expectACallWithAudio(bool tcp = false) { expectACallIsAnswered(registrar_.address(), {.tcp = tcp, .audio = true}); }

    Kamailio registrar_{"registrar.cfg", {{"PASSWORD", kPassword}}};
};

// Where anyone may reach the engine: UDP at its port for the PBX's default
// transport, and no TCP listener at all. Over TCP the PBX's requests come
// back over the connection the engine opened to register, so a TCP account
// has no listener either.
TEST_F(StrangerTest, TheEngineListensOnlyWhereItsAccountNeedsIt) {
    start(*engine_, events_);
    const int port = engine_->listeningPort("udp");
    EXPECT_GT(port, 0) << "before any account";
    EXPECT_EQ(engine_->listeningPort("tcp"), 0) << "before any account";
    EXPECT_FALSE(test_support::acceptsConnections(port)) << "before any account";

    const int account = addAccount(*engine_, accountAt("101", registrar_.address() + ";transport=tcp"));
    ASSERT_TRUE(events_.next([account](const EventRecorder::Event& e) {
        return e.kind == Kind::RegState && e.id == account && e.reg.code == 200;
    })) << "not registered over TCP";
    EXPECT_EQ(engine_->listeningPort("udp"), 0) << "a TCP account";
    EXPECT_EQ(engine_->listeningPort("tcp"), 0) << "a TCP account";
    EXPECT_FALSE(test_support::acceptsConnections(port)) << "a TCP account";
    expectACallWithAudio(true);

    engine_->modifyAccount(account, accountAt("101", registrar_.address()).toJson().dump());
    ASSERT_TRUE(events_.next([account](const EventRecorder::Event& e) {
        return e.kind == Kind::RegState && e.id == account && e.reg.code == 200;
    })) << "not registered over UDP";
    EXPECT_EQ(engine_->listeningPort("udp"), port) << "a UDP account again";
    EXPECT_FALSE(test_support::acceptsConnections(port)) << "a UDP account";
    expectACallWithAudio();
}

// A desktop session's soft limit of 1,024 descriptors: a stranger's idle TCP
// connections used them all up, and the PBX's next call aborted the program
// as it opened a grammar file (or, after a first call, had no audio: its
// media sockets could not be made). Nothing takes those connections now.
TEST_F(StrangerTest, IdleTcpConnectionsFromAStrangerLeaveTheNextCallItsAudio) {
    const test_support::DesktopDescriptorLimit desktop;
    startRegistered();
    for (const char* when : {"before a first call", "after a first call"}) {
        SCOPED_TRACE(when);
        // Where a stranger connects: the engine's TCP port, or its SIP port when it has none.
        const int tcpPort = engine_->listeningPort("tcp");
        const ConnectionHoarder stranger(tcpPort > 0 ? tcpPort : engine_->listeningPort("udp"), 1100);
        EXPECT_EQ(stranger.connected(), 0);
        expectACallWithAudio();
    }
}

// Out of descriptors, a call is refused with a clear answer (503, which the
// proxy passes on as 500, as SIP has it) and a line in the core log, and the
// next one is taken once there are descriptors again.
TEST_F(StrangerTest, WithItsDescriptorsUsedUpACallIsRefusedAndTheNextOneTaken) {
    const test_support::DesktopDescriptorLimit desktop;
    startRegistered();
    {
        // What is spared starts the caller's process.
        const UsedUpDescriptors usedUp(12);
        Sipp pbx(Sipp::Options("uac_refused").to(registrar_.address()).fill("callee", "101").fill("caller", "pbx")
                     .fill("headers", "X-CallType: ACD").fill("code", "500").key("media_port", "4000"));
        EXPECT_TRUE(pbx.passed()) << pbx.messages();
    }
    EXPECT_NE(coreLog().find("an incoming call refused with 503: the process has "), std::string::npos) << coreLog();
    EXPECT_FALSE(events_.next(Kind::CallState, std::chrono::milliseconds(0))) << "the refused call reached the app";
    expectACallWithAudio();
}

// A datagram of `bytes` to the engine's port from each address and port of
// `from`; how many went out.
int sendFrom(const std::vector<sockaddr_in>& from, int enginePort, const std::string& bytes) {
    const sockaddr_in engine = loopback("127.0.0.1", enginePort);
    int sent = 0;
    for (const sockaddr_in& sender : from) {
        const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (::bind(socket, reinterpret_cast<const sockaddr*>(&sender), sizeof sender) == 0 &&
            ::sendto(socket, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&engine), sizeof engine) ==
                static_cast<ssize_t>(bytes.size())) {
            ++sent;
        }
        ::close(socket);
    }
    return sent;
}

// Senders on the addresses 127.0.2.1, 127.0.2.2, ..., 1,000 ports each from `firstPort`.
std::vector<sockaddr_in> senders(int count, int firstPort = 30'000) {
    std::vector<sockaddr_in> from;
    for (int n = 0; n < count; ++n) {
        const std::string address = "127.0.2." + std::to_string(1 + n / 1000);
        from.push_back(loopback(address.c_str(), firstPort + n % 1000));
    }
    return from;
}

// Whether the engine answers an OPTIONS: once it has, it has read every
// datagram that came before. Sent again every half second, as SIP does, since
// a socket buffer full of a flood drops it.
bool answersOptions(int enginePort) {
    const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const sockaddr_in engine = loopback("127.0.0.1", enginePort);
    const std::string options = "OPTIONS sip:101@127.0.0.1 SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1:9;branch=z9hG4bK-probe;rport\r\n"
                                "From: <sip:probe@127.0.0.1>;tag=p\r\nTo: <sip:101@127.0.0.1>\r\nCall-ID: probe@127.0.0.1\r\n"
                                "CSeq: 1 OPTIONS\r\nMax-Forwards: 70\r\nContent-Length: 0\r\n\r\n";
    pollfd answer{socket, POLLIN, 0};
    bool answered = false;
    for (int attempt = 0; attempt < 60 && !answered; ++attempt) {
        ::sendto(socket, options.data(), options.size(), 0, reinterpret_cast<const sockaddr*>(&engine), sizeof engine);
        answered = ::poll(&answer, 1, 500) == 1;
    }
    ::close(socket);
    return answered;
}

// How much more of the heap the process holds than `before`, once it is
// below `bound` or after a minute: no event tells when the sweep has run.
std::int64_t heapAbove(std::int64_t before, std::int64_t bound) {
    const auto given = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (test_support::heapBytesInUse() - before >= bound && std::chrono::steady_clock::now() < given) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return test_support::heapBytesInUse() - before;
}

// A channel holds 66 KB and more.
constexpr std::int64_t kChannelBytes = 66'000;

// belle-sip made a channel of 64 KiB for every address and port that sent a
// datagram and kept it for good: 20,000 one-datagram senders held hundreds of
// megabytes. Now a few hundred at most are held while they come, and none
// once unused for the idle time (a second here). Each sender knocks with a
// keep-alive of its own, which the stack takes without a transaction.
TEST_F(StrangerTest, TwentyThousandOneDatagramSendersLeaveNoMemoryBehind) {
#if defined(CORVALA_THREAD_SANITIZER)
    GTEST_SKIP() << "a flood takes minutes under ThreadSanitizer and crosses no thread the other tests do not";
#endif
    coreSettings_["idleChannelSec"] = 1;
    startRegistered();
    const int port = engine_->listeningPort("udp");
    const std::int64_t before = test_support::heapBytesInUse();
    const auto flood = senders(20'000);
    std::int64_t peak = 0;
    int sent = 0;
    // In runs the socket's buffer holds, the heap sampled between them.
    for (std::size_t run = 0; run < flood.size(); run += 500) {
        sent += sendFrom({flood.begin() + run, flood.begin() + run + 500}, port, "\r\n\r\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        peak = std::max(peak, test_support::heapBytesInUse() - before);
    }
    ASSERT_GT(sent, 19'900);
    ASSERT_TRUE(answersOptions(port));
    peak = std::max(peak, test_support::heapBytesInUse() - before);
    const std::int64_t held = heapAbove(before, 2'000'000);
    std::fprintf(stderr, "%d one-datagram senders: heap %+.1f MB at most while they came, %+.1f MB after\n", sent,
                 static_cast<double>(peak) / 1e6, static_cast<double>(held) / 1e6);
    EXPECT_LT(peak, static_cast<std::int64_t>(2 * ChannelSweep::kMostHeld) * kChannelBytes);
    EXPECT_LT(held, 20'000'000);
    expectACallWithAudio();
}

// Fewer strangers than make the engine sweep at once: their channels go once
// unused for the idle time.
TEST_F(StrangerTest, AStrangersChannelGoesOnceUnusedForTheIdleTime) {
    coreSettings_["idleChannelSec"] = 1;
    startRegistered();
    const int port = engine_->listeningPort("udp");
    const std::int64_t before = test_support::heapBytesInUse();
    constexpr int kStrangers = 100;
    static_assert(kStrangers < ChannelSweep::kMostHeld);
    ASSERT_EQ(sendFrom(senders(kStrangers), port, "\r\n\r\n"), kStrangers);
    ASSERT_TRUE(answersOptions(port));
    EXPECT_GT(test_support::heapBytesInUse() - before, kStrangers * kChannelBytes) << "the strangers' channels are held";
    EXPECT_LT(heapAbove(before, kStrangers * kChannelBytes / 4), kStrangers * kChannelBytes / 4) << "and go";
}

// belle-sip sent its keep-alive to every peer it held a channel for; only the
// PBX gets one now. Strangers whose channels are still held hear nothing
// over three keep-alive periods.
TEST_F(StrangerTest, AStrangerGetsNoKeepAlive) {
    startRegistered("", 1);
    std::vector<int> strangers;
    const sockaddr_in engine = loopback("127.0.0.1", engine_->listeningPort("udp"));
    for (const sockaddr_in& from : senders(10)) {
        const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        ::bind(socket, reinterpret_cast<const sockaddr*>(&from), sizeof from);
        ::connect(socket, reinterpret_cast<const sockaddr*>(&engine), sizeof engine);
        EXPECT_EQ(::send(socket, "\r\n\r\n", 4, 0), 4);
        strangers.push_back(socket);
    }
    std::vector<pollfd> hear;
    for (int socket : strangers) hear.push_back({socket, POLLIN, 0});
    EXPECT_EQ(::poll(hear.data(), hear.size(), 3000), 0) << "a stranger got a datagram from the engine";
    for (int socket : strangers) ::close(socket);
}

}  // namespace
}  // namespace telvox_core::engine::testing
