// 2,000 subscribed contacts each receiving a presence NOTIFY, through the
// SIP controller and the real SIP core registered at kamailio, whose
// presence server holds a published state for each of them. Measured: from
// the first subscribe on the main thread to the last contact's presence in
// the state, and from the first NOTIFY handed to the main thread to the
// last. One engine per process, so one run.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/features/contacts/state/contact_presence.h"
#include "app/services/sip/sip_state.h"
#include "telvox/library_context.h"
#include "tests/app/features/subscriptions/state/subscriptions_fixture.h"
#include "tests/app/services/sip/controller_window.h"
#include "tests/app/services/sip/registered_core.h"
#include "tests/support/event_loop.h"
#include "tests/support/loopback_network.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace corvala;

constexpr int contactCount = 2000;

void BM_PresenceOfTwoThousandContacts(benchmark::State& state) {
    store::test::TempFolder documents;
    test_support::Kamailio registrar("registrar.cfg", {{"PASSWORD", test::kPassword}});
    std::vector<Contact> users;
    for (int i = 1; i <= contactCount; ++i) users.push_back(test::domainUser(i, std::to_string(i), "", "127.0.0.1"));
    const std::vector<nimbo::ContactUsersGroup> groups{{.id = 1}};
    const bool loaded = true;
    auto overrides = test::directoryOverrides(users, groups, loaded);
    overrides.push_back(subscriptionAccountProvider.overrideWith(
        [](platform::state::Ref& ref) -> std::shared_ptr<SubscriptionAccount> {
            return ref.read(sipControllerProvider);
        }));
    std::optional<test::ControllerWindow> window(std::in_place, test::shippedDocumentsIn(documents.path()),
                                                 std::move(overrides));
    auto& scope = *window->scope;
    testsupport::awaitTask(window->controller().initSipCore());
    window->registerAccountAt(registrar.address(), test::kPassword);
    testsupport::waitUntil([&] {
        const auto status = scope.read(sipRegStatusProvider);
        return status && status->info.regIsActive;
    });
    scope.set(authorizationDataProvider, test::sessionOf("1", "127.0.0.1"));
    test_support::Sipp publisher(test_support::Sipp::Options("publish_uac")
                                     .to(registrar.address())
                                     .fill("user", "[call_number]")
                                     .fill("note", "OP_BREAK")
                                     .times(contactCount)
                                     .rate(500));
    if (!publisher.passed(std::chrono::minutes(2))) {
        state.SkipWithError("the publications failed");
        return;
    }

    std::vector<platform::state::Subscription> watches;
    int reached = 0;
    std::optional<Clock::time_point> firstNotify;
    for (const auto& user : users) {
        watches.push_back(scope.listen(contactPresenceProvider(user), [&](const nimbo::UserState& presence) {
            if (presence != nimbo::UserState::opBreak) return;
            if (!firstNotify) firstNotify = Clock::now();
            ++reached;
        }));
    }
    const auto storage = scope.notifier(buddyStorageProvider(SipNotificationType::presence));
    for (auto _ : state) {
        const auto start = Clock::now();
        for (const auto& user : users) storage->changeContactSubState(user);
        const bool all = testsupport::waitUntil([&] { return reached == contactCount; }, std::chrono::minutes(5));
        const auto end = Clock::now();
        if (!all) {
            state.SkipWithError(("only " + std::to_string(reached) + " contacts reached").c_str());
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        state.counters["first_to_last_notify_ms"] =
            std::chrono::duration<double, std::milli>(end - *firstNotify).count();
    }
    watches.clear();
    window.reset();
}
BENCHMARK(BM_PresenceOfTwoThousandContacts)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    test_support::enterLoopbackNetwork();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    telvox::LibraryContext::close();
    return 0;
}
