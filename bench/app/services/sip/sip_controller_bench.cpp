// The delays a user feels, through the SIP controller and the real SIP core:
// from makeCall on the main thread to the INVITE leaving the engine's socket
// (taken by a UDP listener that stands in for the proxy), the same from the
// call button's press with 50,000 directory contacts, and from an INVITE
// arriving at the engine's socket to isOneIncoming turning true on the main
// thread. The hub keeps only the books (the call rules are not measured).
// Each measurement starts with the SIP worker idle, as it is when a user
// dials: the tones of the call before have been set. One engine per
// process, so both share it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "app/features/calls/screens/call_buttons.h"
#include "app/features/calls/state/dial_field.h"
#include "app/features/contacts/state/directory.h"
#include "app/hub/sip_call_control.h"
#include "app/services/sip/sip_state.h"
#include "app/session/instance/instance_handles.h"
#include "bench/support/directory.h"
#include "bench/support/udp_peer.h"
#include "platform/core/console.h"
#include "telvox/library_context.h"
#include "tests/app/services/sip/controller_window.h"
#include "tests/support/event_loop.h"
#include "tests/support/loopback_network.h"
#include "tests/support/screen_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace corvala;

// The controller with a started engine whose account routes every call to `proxy`.
struct Session {
    Session()
        : enginePort(test_support::freePort()),
          window(SipConfigSources{CORVALA_ASSET_DIR, "bench"},
                 {callControlPortProvider.overrideWith([](platform::state::Ref& ref) -> std::shared_ptr<CallControlPort> {
                     return std::make_shared<SipCallControl>(ref);
                 })}) {
        platform::setConsoleSink([this](std::string_view line) {
            if (!line.starts_with("setting volume to ")) return;
            {
                const std::lock_guard lock(mutex);
                ++volumesSet;
            }
            printed.notify_all();
        });
        const std::string endpointDocument = R"({"EpConfig": {"UaConfig": {"userAgent": "bench"},
            "LogConfig": {"level": 0}, "CoreConfig": {"audioDevices": "null", "sipPort": )" +
                                             std::to_string(enginePort) + "}}}";
        const std::string accountDocument = R"({"AccountConfig": {"idUri": "sip:101@127.0.0.1",
            "AccountRegConfig": {"registerOnAdd": false}, "AccountSipConfig": {"proxies": ["sip:127.0.0.1:)" +
                                            std::to_string(proxy.port()) + R"("]}}})";
        test_support::awaitTask(controller().initTaskExecutor());
        test_support::awaitTask(controller().configureEndpoint(endpointDocument));
        controller().registerAccount(accountDocument);
    }

    ~Session() { platform::setConsoleSink(nullptr); }

    SipController& controller() { return window.controller(); }

    // Returns once the worker has run every task posted so far: it runs them
    // in order and prints the volume it sets.
    void awaitIdleWorker() {
        std::unique_lock lock(mutex);
        const int before = volumesSet;
        controller().controlVolume(true, 100);
        printed.wait(lock, [&] { return volumesSet > before; });
    }

    platform::state::Scope& scope() { return *window.scope; }
    // Runs the main loop until `calls` calls have ended.
    void awaitEnded(int calls) {
        test_support::waitUntil([&] {
            int ended = 0;
            for (const auto& change : window.books().changes)
                ended += change.state == telvox::PjsipInvState::pjsipInvStateDisconnected;
            return ended >= calls;
        });
    }

    bench::UdpPeer proxy;
    bench::UdpPeer caller;
    int enginePort;
    ControllerWindow window;
    int ended = 0;
    // INVITEs sent so far; each gets a Call-ID of its own.
    int invites = 0;
    std::mutex mutex;
    std::condition_variable printed;
    int volumesSet = 0;
};

Session* session = nullptr;

void BM_MakeCallToInviteOnTheWire(benchmark::State& state) {
    for (auto _ : state) {
        session->awaitIdleWorker();
        const auto start = Clock::now();
        session->controller().makeCall("sip:102@127.0.0.1");
        const std::string invite = session->proxy.receive("INVITE ");
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        session->proxy.send(session->enginePort, bench::busyAnswerTo(invite));
        session->awaitEnded(++session->ended);
    }
}
BENCHMARK(BM_MakeCallToInviteOnTheWire)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_CallButtonPressToInviteOnTheWire(benchmark::State& state) {
    auto& scope = session->scope();
    scope.set(authorizationDataProvider, std::make_shared<AuthorizationData>(
                                             AuthorizationData{.userName = "101", .domainName = "127.0.0.1"}));
    scope.set(persistentContactsProvider, sharedList(bench::domainDirectory(50000, "127.0.0.1")));
    CallControlIcon button(scope, true);
    for (auto _ : state) {
        scope.set(dialNumberProvider, std::string("99999999"));
        session->awaitIdleWorker();
        const auto start = Clock::now();
        button.click();
        const std::string invite = session->proxy.receive("INVITE sip:99999999@127.0.0.1");
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        session->proxy.send(session->enginePort, bench::busyAnswerTo(invite));
        session->awaitEnded(++session->ended);
    }
}
BENCHMARK(BM_CallButtonPressToInviteOnTheWire)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_InviteToIsOneIncoming(benchmark::State& state) {
    for (auto _ : state) {
        const std::string invite = bench::inviteTo(session->enginePort, session->caller.port(), session->invites++);
        session->awaitIdleWorker();
        const auto start = Clock::now();
        session->caller.send(session->enginePort, invite);
        test_support::waitUntil([] { return session->scope().read(isOneIncoming); });
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        session->controller().hangupCall(session->window.books().changes.back().id);
        session->awaitEnded(++session->ended);
    }
}
BENCHMARK(BM_InviteToIsOneIncoming)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    test_support::enterLoopbackNetwork();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    test_support::prepareProcessForScreens();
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
