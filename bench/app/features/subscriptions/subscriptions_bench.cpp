// 2,000 subscribed contacts each receiving a presence NOTIFY, through the
// SIP controller and the real SIP core registered at kamailio, whose
// presence server holds a published state for each of them. Measured: from
// the first subscribe on the main thread to the last contact's presence in
// the state, and from the first NOTIFY handed to the main thread to the
// last. The SIP core starts once per process: every run shares it. A later
// run measures a subscription renewed after an unsubscription.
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

// The SIP core starts once per process, so every run (repetition) shares one
// registered controller, its directory and the published states. A run
// starts with no contact subscribed and every presence offline: the run
// before it unsubscribes, and its final NOTIFYs are let in and forgotten.
struct World {
    World() : users(makeUsers()), window(std::in_place, shippedDocumentsIn(documents.path()), overrides(users)) {
        test_support::awaitTask(window->controller().initSipCore());
        window->registerAccountAt(registrar.address(), kPassword);
        test_support::waitUntil([&] {
            const auto status = scope().read(sipRegStatusProvider);
            return status && status->info.regIsActive;
        });
        scope().set(authorizationDataProvider, sessionOf("1", "127.0.0.1"));
        test_support::Sipp publisher(test_support::Sipp::Options("publish_uac")
                                         .to(registrar.address())
                                         .fill("user", "[call_number]")
                                         .fill("note", "OP_BREAK")
                                         .times(contactCount)
                                         .rate(500));
        published = publisher.passed(std::chrono::minutes(2));
        for (const auto& user : users) {
            watches.push_back(scope().listen(contactPresenceProvider(user), [this](const nimbo::UserState& presence) {
                ++changes;
                if (presence != nimbo::UserState::opBreak) return;
                if (!firstNotify) firstNotify = Clock::now();
                ++reached;
            }));
        }
    }
    ~World() {
        watches.clear();
        window.reset();
    }

    static std::vector<Contact> makeUsers() {
        std::vector<Contact> made;
        for (int i = 1; i <= contactCount; ++i) made.push_back(domainUser(i, std::to_string(i), "", "127.0.0.1"));
        return made;
    }
    static std::vector<platform::state::Override> overrides(const std::vector<Contact>& users) {
        const std::vector<nimbo::ContactUsersGroup> groups{{.id = 1}};
        const bool loaded = true;
        auto all = directoryOverrides(users, groups, loaded, loaded);
        all.push_back(subscriptionAccountProvider.overrideWith(
            [](platform::state::Ref& ref) -> std::shared_ptr<SubscriptionAccount> {
                return ref.read(sipControllerProvider);
            }));
        return all;
    }

    platform::state::Scope& scope() { return *window->scope; }
    void toggleSubscriptions() {
        const auto storage = scope().notifier(buddyStorageProvider(SipNotificationType::presence));
        for (const auto& user : users) storage->changeContactSubState(user);
        subscribed = !subscribed;
    }
    void forgetPresence() {
        scope().set(notifiedPresenceProvider, PresenceSeed(std::make_shared<const PresenceSeed::element_type>()));
    }
    void reset() {
        if (subscribed) {
            forgetPresence();
            toggleSubscriptions();
            // Until no presence changed for two seconds.
            for (int seen = -1; seen != changes;) {
                seen = changes;
                test_support::waitUntil([] { return false; }, std::chrono::seconds(2));
            }
            forgetPresence();
        }
        reached = 0;
        firstNotify.reset();
    }

    store::TempFolder documents;
    test_support::Kamailio registrar{"registrar.cfg", {{"PASSWORD", kPassword}}};
    std::vector<Contact> users;
    std::optional<ControllerWindow> window;
    bool published = false;
    bool subscribed = false;
    std::vector<platform::state::Subscription> watches;
    int changes = 0;
    int reached = 0;
    std::optional<Clock::time_point> firstNotify;
};

// Made by the first run, ended before the SIP core's threads are.
std::unique_ptr<World> world;

void BM_PresenceOfTwoThousandContacts(benchmark::State& state) {
    if (!world) world = std::make_unique<World>();
    World& made = *world;
    if (!made.published) {
        state.SkipWithError("the publications failed");
        return;
    }
    for (auto _ : state) {
        made.reset();
        const auto start = Clock::now();
        made.toggleSubscriptions();
        const bool all = test_support::waitUntil([&] { return made.reached == contactCount; }, std::chrono::minutes(5));
        const auto end = Clock::now();
        if (!all) {
            state.SkipWithError(("only " + std::to_string(made.reached) + " contacts reached").c_str());
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        state.counters["first_to_last_notify_ms"] =
            std::chrono::duration<double, std::milli>(end - *made.firstNotify).count();
    }
}
BENCHMARK(BM_PresenceOfTwoThousandContacts)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    test_support::enterLoopbackNetwork();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    world.reset();
    telvox::LibraryContext::close();
    return 0;
}
