// A 200,000-user domain served over HTTPS by the fake PBX on loopback,
// signed in as the operator with 2,000 presence subscriptions stored; the
// app restores them once the domain users have loaded. The fake holds the
// personal contacts' reply back 5 s, so the merged directory is still
// loading while the restored subscriptions are answered. The SIP account
// here answers each subscribe as the registrar's presence server does, with
// a NOTIFY a little later (the 2,000 within 4 s, the pace measured through
// kamailio), handed to the GUI thread's handler as the SIP controller hands
// it; the SIP core itself is left out, as what is measured is the GUI
// thread's own work.
// Each run is a fresh sign-in: from it until every subscribed contact has
// its presence and the merged directory is published, the longest event the
// GUI thread handled (by its CPU time) and the longest NOTIFY alone.
#include <benchmark/benchmark.h>

#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/core/utils/addresses.h"
#include "app/features/contacts/state/contact_presence.h"
#include "app/features/contacts/state/directory.h"
#include "app/features/subscriptions/state/buddy_storage.h"
#include "app/features/subscriptions/state/sip_events.h"
#include "app/session/account/endpoint.h"
#include "app/session/account/user.h"
#include "app/session/settings/stored_subscriptions.h"
#include "bench/support/process_meters.h"
#include "bench/support/settled_workers.h"
#include "bench/support/timed_application.h"
#include "tests/peers/fake_pbx_peer.h"
#include "tests/support/event_loop.h"
#include "tests/support/pbx_sign_in.h"
#include "tests/support/recorded_log.h"
#include "tests/support/screen_fixture.h"

using namespace corvala;

namespace {

constexpr int kUsers = 200000;
constexpr int kSubscriptions = 2000;
constexpr int kHeldBackMs = 5000;
constexpr int kAnswerSpreadMs = 4000;
// The generated directory's first user id; its users are named "user<id>".
constexpr int kFirstUserId = 100000;

// Every hundredth user is subscribed to.
std::string subscribedName(int index) {
    return "user" + std::to_string(kFirstUserId + index * (kUsers / kSubscriptions));
}
std::string subscribedAddress(int index) { return *utils::userAddress(subscribedName(index), peers::FakePbx::kDomain); }

std::string pidf(const std::string& entity) {
    return R"(<?xml version="1.0"?><presence xmlns="urn:ietf:params:xml:ns:pidf" entity=")" + entity +
           R"("><tuple id="t"><status><basic>open</basic></status><note>OP_BREAK</note></tuple></presence>)";
}

// Answers each presence subscribe with a NOTIFY on the GUI thread, the
// answers spread evenly over kAnswerSpreadMs in the order asked.
class AnsweringAccount final : public SubscriptionAccount {
public:
    void subscribeTask(const std::string& uri, std::string_view event, bool subscribe) override {
        if (!subscribe || event != "presence" || !ref) return;
        const int delay = asked++ * kAnswerSpreadMs / kSubscriptions;
        QTimer::singleShot(delay, &pending_, [this, uri] { answer(uri); });
    }

    platform::state::Ref* ref = nullptr;
    int asked = 0;
    int answered = 0;
    double longestMs = 0;

private:
    QObject pending_;  // the answers not yet given go with the account

    void answer(const std::string& uri) {
        telvox::BuddyInfo buddy;
        buddy.uri = uri;
        buddy.event = "presence";
        const double before = bench::threadCpuMs();
        handleBuddyNotify(*ref, buddy, telvox::OnBuddyNotifyParam{pidf(uri)});
        longestMs = std::max(longestMs, bench::threadCpuMs() - before);
        ++answered;
    }
};

peers::FakePbx& pbx() {
    static peers::FakePbx made(peers::FakePbx::Options{.directoryUsers = kUsers, .addressBookEntries = kUsers / 10});
    return made;
}

// One sign-in, with what the app-state hub installs: the copies of the
// merged lists into the persistent ones and the restore of the stored
// subscriptions.
class SignedInOperator {
public:
    SignedInOperator()
        : fixture_(test_support::SignedIn::callOperator, "en",
                   {subscriptionAccountProvider.overrideWith(
                       [this](platform::state::Ref&) -> std::shared_ptr<SubscriptionAccount> { return account_; })}) {
        auto& scope = fixture_.scope();
        scope.set(endpointProvider, pbx().endpoint());
        test_support::signInToPbx(scope, peers::FakePbx::kOperator);
        std::vector<std::string> stored;
        for (int index = 0; index < kSubscriptions; ++index) stored.push_back(subscribedAddress(index));
        storeSubscriptions(fixture_.box("user_subs"), scope.read(userIdentiferProvider), SipNotificationType::presence,
                           stored);
    }

    // Loads the directories with the subscriptions restored; true once every
    // subscribed contact has its presence and the merged lists are published.
    bool load() {
        auto& scope = fixture_.scope();
        watching_.push_back(scope.listen(allContactGroupsProvider, [&scope](const auto& loaded) {
            if (loaded.value) scope.set(persistentContactGroupsProvider, *loaded.value);
        }));
        watching_.push_back(scope.listen(allContactsProvider, [&scope](const auto& loaded) {
            if (loaded.value) scope.set(persistentContactsProvider, *loaded.value);
        }));
        const auto host = platform::state::derived([this](platform::state::Ref& ref) {
            account_->ref = &ref;
            installSubscriptionRestore(ref, fixture_.box("user_subs"));
            return true;
        });
        watching_.push_back(scope.listen(host, [](bool) {}));
        return test_support::waitUntil(
            [&] {
                return account_->answered >= kSubscriptions &&
                       scope.read(persistentContactsProvider)->size() >= static_cast<std::size_t>(kUsers) &&
                       !scope.read(allContactGroupsProvider).isLoading();
            },
            std::chrono::seconds(300));
    }

    // How many subscribed contacts show the presence their NOTIFY gave.
    int reached() {
        auto& scope = fixture_.scope();
        const auto users = scope.read(userContactsByNameProvider);
        int count = 0;
        for (int index = 0; index < kSubscriptions; ++index) {
            const Contact* contact = users->find(subscribedName(index));
            if (contact && scope.read(contactPresenceProvider(*contact)) == nimbo::UserState::opBreak) ++count;
        }
        return count;
    }

    double longestNotifyMs() const { return account_->longestMs; }

private:
    std::shared_ptr<AnsweringAccount> account_ = std::make_shared<AnsweringAccount>();
    test_support::RecordedLog log_;
    test_support::ScreenFixture fixture_;
    std::vector<platform::state::Subscription> watching_;
};

void BM_RestoredPresenceWhileTheDirectoryLoads(benchmark::State& run) {
    setenv("CORVALA_EXTRA_CA_CERTS", pbx().caFile().c_str(), 1);
    peers::fake_pbx::ScriptRule heldBack;
    heldBack.method = "GET";
    heldBack.path = "/webapi/user/" + std::to_string(peers::FakePbx::kOperator.userId) + "/contacts";
    heldBack.delayMs = kHeldBackMs;
    pbx().addRule(heldBack);
    auto* app = static_cast<bench::TimedApplication*>(QCoreApplication::instance());
    std::vector<double> longestEvents;
    std::vector<double> longestNotifies;
    std::string longestWas;
    for (auto _ : run) {
        run.PauseTiming();
        auto signedIn = std::make_unique<SignedInOperator>();
        bench::settleWorkers();
        run.ResumeTiming();
        app->startTiming();
        const bool loaded = signedIn->load();
        app->stopTiming();
        run.PauseTiming();
        if (!loaded || signedIn->reached() != kSubscriptions) {
            run.SkipWithError("the presence of every subscribed contact did not arrive");
            return;
        }
        if (longestEvents.empty() || app->longestMs() > *std::ranges::max_element(longestEvents)) {
            longestWas = app->longest();
        }
        longestEvents.push_back(app->longestMs());
        longestNotifies.push_back(signedIn->longestNotifyMs());
        signedIn.reset();
        bench::settleWorkers();
        run.ResumeTiming();
    }
    std::ranges::sort(longestEvents);
    std::ranges::sort(longestNotifies);
    run.counters["longest_gui_event_cpu_ms_median"] = longestEvents[longestEvents.size() / 2];
    run.counters["longest_gui_event_cpu_ms_worst"] = longestEvents.back();
    run.counters["longest_notify_cpu_ms_median"] = longestNotifies[longestNotifies.size() / 2];
    run.counters["longest_notify_cpu_ms_worst"] = longestNotifies.back();
    run.SetLabel("longest event: " + longestWas);
}
BENCHMARK(BM_RestoredPresenceWhileTheDirectoryLoads)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::TimedApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
