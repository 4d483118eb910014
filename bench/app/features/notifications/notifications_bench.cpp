// The delay from a SIP request arriving at the engine's socket to the desktop
// notification's Notify reaching the notification server: a MESSAGE of a
// known user whose chat has no window, and an incoming INVITE. The main
// window's centre, chats and call rules run over the real SIP core; the
// server is a recording stand-in that owns org.freedesktop.Notifications on
// a private bus and takes the time of each Notify on arrival, off the main
// thread. A UDP socket stands in for the PBX, so the figures are the app's
// own. One engine per process, so both share it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/features/calls/state/calls.h"
#include "app/services/sip/sip_state.h"
#include "bench/support/udp_peer.h"
#include "telvox/library_context.h"
#include "tests/app/features/notifications/state/notifying_window.h"
#include "tests/support/event_loop.h"
#include "tests/support/loopback_network.h"
#include "tests/support/notification_desktop.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace corvala;

// Owns the service name, says it has actions, answers each Notify with the
// next id and keeps the time the last one arrived.
class RecordingNotificationServer : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() == "GetCapabilities") {
            connection.send(message.createReply(QVariant(QStringList{"actions", "body-markup"})));
        } else if (message.member() == "Notify") {
            const auto now = Clock::now();
            quint32 id = 0;
            {
                const std::lock_guard lock(mutex_);
                lastArrival_ = now;
                id = ++notifies_;
            }
            connection.send(message.createReply(QVariantList{id}));
        } else if (message.isReplyRequired()) {
            connection.send(message.createReply());
        }
        return true;
    }

    int notifies() const {
        const std::lock_guard lock(mutex_);
        return static_cast<int>(notifies_);
    }
    Clock::time_point lastArrival() const {
        const std::lock_guard lock(mutex_);
        return lastArrival_;
    }

private:
    mutable std::mutex mutex_;
    quint32 notifies_ = 0;
    Clock::time_point lastArrival_;
};

// A MESSAGE from Ann (102) to user 101 at the engine's port; `n` keeps its
// Call-ID, tag and branch apart.
std::string messageTo(int enginePort, int peerPort, int n) {
    const std::string body = "bench message " + std::to_string(n);
    const std::string number = std::to_string(n);
    return "MESSAGE sip:101@127.0.0.1:" + std::to_string(enginePort) + " SIP/2.0\r\n" +
           "Via: SIP/2.0/UDP 127.0.0.1:" + std::to_string(peerPort) + ";branch=z9hG4bK-bench-message-" + number +
           "\r\nFrom: \"Ann\" <sip:102@127.0.0.1>;tag=m" + number +
           "\r\nTo: <sip:101@127.0.0.1>\r\nCall-ID: bench-message-" + number +
           "@127.0.0.1\r\nCSeq: 1 MESSAGE\r\nMax-Forwards: 70\r\nContent-Type: text/plain\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The bus with the recording server on a connection of a thread of its own, and the main window signed in, its engine on `enginePort`.
struct Session {
    Session() : enginePort(test_support::freePort()) {
        server.moveToThread(&serverThread);
        serverThread.start();
        QMetaObject::invokeMethod(
            &server,
            [this] {
                auto connection = QDBusConnection::connectToBus(desktop.busAddress(), "recording server");
                connection.registerVirtualObject("/org/freedesktop/Notifications", &server);
                connection.registerService("org.freedesktop.Notifications");
            },
            Qt::BlockingQueuedConnection);
        window.emplace(desktop.connection(), SipConfigSources{CORVALA_ASSET_DIR, "bench"});
        const std::string endpointDocument = R"({"EpConfig": {"UaConfig": {"userAgent": "bench"},
            "LogConfig": {"level": 0}, "CoreConfig": {"audioDevices": "null", "sipPort": )" +
                                             std::to_string(enginePort) + "}}}";
        const std::string accountDocument = R"({"AccountConfig": {"idUri": "sip:101@127.0.0.1",
            "AccountRegConfig": {"registerOnAdd": false}, "AccountSipConfig": {"proxies": ["sip:127.0.0.1:)" +
                                            std::to_string(peer.port()) + R"("]}}})";
        auto& controller = window->window->controller();
        test_support::awaitTask(controller.initTaskExecutor());
        test_support::awaitTask(controller.configureEndpoint(endpointDocument));
        controller.registerAccount(accountDocument);
        window->signIn();
        test_support::awaitTask(window->centre().init());
    }

    ~Session() {
        window.reset();
        QMetaObject::invokeMethod(
            &server, [] { QDBusConnection::disconnectFromBus("recording server"); },
            Qt::BlockingQueuedConnection);
        serverThread.quit();
        serverThread.wait();
    }

    // Sends the request and runs the main loop until its Notify arrived:
    // the seconds between the two.
    double untilNotify(const std::string& request) {
        const int before = server.notifies();
        const auto start = Clock::now();
        peer.send(enginePort, request);
        test_support::waitUntil([&] { return server.notifies() > before; });
        return std::chrono::duration<double>(server.lastArrival() - start).count();
    }

    platform::state::Scope& scope() { return window->scope(); }

    test_support::NotificationDesktop desktop{false};
    QThread serverThread;
    RecordingNotificationServer server;
    bench::UdpPeer peer;
    int enginePort;
    int sent = 0;
    std::optional<NotifyingWindow> window;
};

Session* session = nullptr;

// Keeps each iteration's delay; the median and the worst become counters.
class Delays {
public:
    explicit Delays(benchmark::State& state) : state_(state) {}
    ~Delays() {
        std::sort(milliseconds_.begin(), milliseconds_.end());
        state_.counters["median_ms"] = milliseconds_[milliseconds_.size() / 2];
        state_.counters["worst_ms"] = milliseconds_.back();
    }
    void add(double seconds) {
        state_.SetIterationTime(seconds);
        milliseconds_.push_back(seconds * 1000.0);
    }

private:
    benchmark::State& state_;
    std::vector<double> milliseconds_;
};

void BM_MessageOfAKnownUserToNotify(benchmark::State& state) {
    Delays delays(state);
    for (auto _ : state) {
        const int n = session->sent++;
        delays.add(session->untilNotify(messageTo(session->enginePort, session->peer.port(), n)));
        session->peer.receive("SIP/2.0 200");
    }
}
BENCHMARK(BM_MessageOfAKnownUserToNotify)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_IncomingInviteToNotify(benchmark::State& state) {
    Delays delays(state);
    for (auto _ : state) {
        const int n = session->sent++;
        delays.add(session->untilNotify(bench::inviteTo(session->enginePort, session->peer.port(), n)));
        auto& scope = session->scope();
        scope.read(callControlPortProvider)->hangupCall(scope.read(activeCallsProvider).front().callId);
        test_support::waitUntil([&] { return scope.read(activeCallsProvider).empty(); });
    }
}
BENCHMARK(BM_IncomingInviteToNotify)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    test_support::enterLoopbackNetwork();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    {
        Session running;
        session = &running;
        benchmark::RunSpecifiedBenchmarks();
        session = nullptr;
    }
    telvox::LibraryContext::close();
    return 0;
}
