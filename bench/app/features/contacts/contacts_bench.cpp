// The directory of a domain with 50,000 users in 500 groups and 5,000 domain
// address-book entries, served over HTTPS by the fake PBX on loopback,
// signed in as the operator:
// - loading it: from the invalidation of the three directories to the
//   published all-groups and all-contacts, with the longest stall of the GUI
//   thread meanwhile (a 5 ms heartbeat timer, wall clock: a loaded machine's
//   scheduling adds to it) and the longest single event the GUI thread
//   handled, by the thread's CPU time (named in the label); the resident
//   memory the first load added (sign-in included) and the size of the domain
//   users' reply;
// - BM_KeystrokeSearch50k: from setting the query to the published search
//   result over the domain users, with the GUI thread's CPU time of it.
#include <benchmark/benchmark.h>
#include <time.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "app/features/contacts/state/contact_search.h"
#include "app/features/contacts/state/directory.h"
#include "app/features/contacts/state/search_query.h"
#include "app/session/account/endpoint.h"
#include "bench/support/process_meters.h"
#include "bench/support/timed_application.h"
#include "nimbo_api/client/api_log.h"
#include "platform/core/enum_table.h"
#include "platform/core/guarded.h"
#include "platform/state/state.h"
#include "tests/peers/fake_pbx/generated_directory.h"
#include "tests/peers/fake_pbx_peer.h"
#include "tests/support/event_loop.h"
#include "tests/support/pbx_sign_in.h"
#include "tests/support/recorded_log.h"

using namespace corvala;

namespace {

constexpr int kUsers = 50000;
constexpr int kEntries = 5000;

struct SignedInWindow {
    peers::FakePbx pbx{peers::FakePbx::Options{.directoryUsers = kUsers, .addressBookEntries = kEntries}};
    test_support::RecordedLog log;
    std::unique_ptr<platform::state::Scope> scope;
    std::vector<platform::state::Subscription> watching;

    SignedInWindow() {
        setenv("CORVALA_EXTRA_CA_CERTS", pbx.caFile().c_str(), 1);
        // Failures show; debug lines are not formed, as in a window at the default level.
        nimbo::ApiLog::setSink(
            [](nimbo::LogLevel level, std::string_view line) {
                if (level == nimbo::LogLevel::error) std::cerr << line << "\n";
            },
            [](nimbo::LogLevel level) { return level != nimbo::LogLevel::debug; });
        scope = std::make_unique<platform::state::Scope>();
        scope->set(endpointProvider, pbx.endpoint());
        // What the app-state hub does: copy every loaded all-value.
        watching.push_back(scope->listen(allContactGroupsProvider, [this](const auto& loaded) {
            if (loaded.value) scope->set(persistentContactGroupsProvider, *loaded.value);
        }));
        watching.push_back(scope->listen(allContactsProvider, [this](const auto& loaded) {
            if (loaded.value) scope->set(persistentContactsProvider, *loaded.value);
        }));
        test_support::signInToPbx(*scope, peers::FakePbx::kOperator);
    }

    bool loaded() {
        return test_support::waitUntil(
            [&] {
                return !scope->read(allContactGroupsProvider).isLoading() &&
                       !scope->read(allContactsProvider).isLoading();
            },
            std::chrono::seconds(120));
    }
};

SignedInWindow* window = nullptr;
// Resident memory before the window signed in and once its directory loaded.
double residentBeforeSignIn = 0;
double residentLoaded = 0;

// What each directory holds, or why it failed.
std::string describeLoad() {
    std::string out;
    for (const ContactType type : {ContactType::personal, ContactType::domain, ContactType::domainUsers}) {
        const auto loaded = window->scope->read(contactsProvider(type));
        out += std::string(platform::enumText(type)) + " " + std::to_string(loaded.value ? (*loaded.value)->size() : 0);
        const auto groups = window->scope->read(contactGroupsProvider(type));
        if (groups.hasError()) out += " (" + platform::describeException(groups.error) + ")";
        out += "; ";
    }
    return out;
}

void BM_LoadDirectory50k(benchmark::State& run) {
    auto* app = static_cast<bench::TimedApplication*>(QCoreApplication::instance());
    double longestStall = 0;
    double longestTurn = 0;
    std::string longestTurnWas;
    for (auto _ : run) {
        QElapsedTimer beat;
        QTimer heartbeat;
        heartbeat.setTimerType(Qt::PreciseTimer);
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            longestStall = std::max(longestStall, static_cast<double>(beat.nsecsElapsed()) / 1e6 - 5.0);
            beat.restart();
        });
        beat.start();
        heartbeat.start(5);
        app->startTiming();
        window->scope->invalidate(personalContactGroupsProvider);
        window->scope->invalidate(domainContactGroupsProvider);
        window->scope->invalidate(domainUserContactGroupsProvider);
        if (!window->loaded()) run.SkipWithError("the directory did not load");
        app->stopTiming();
        if (app->longestMs() > longestTurn) {
            longestTurn = app->longestMs();
            longestTurnWas = app->longest();
        }
    }
    std::size_t contacts = window->scope->read(persistentContactsProvider)->size();
    if (contacts < kUsers + kEntries - 1) run.SkipWithError(("the directory is short: " + describeLoad()).c_str());
    run.counters["longest_gui_stall_ms"] = longestStall;
    run.counters["longest_gui_event_cpu_ms"] = longestTurn;
    run.SetLabel("longest event: " + longestTurnWas);
    run.counters["contacts"] = static_cast<double>(contacts);
    run.counters["directory_rss_mb"] = residentLoaded - residentBeforeSignIn;
    run.counters["rss_after_reloads_mb"] = bench::residentMegabytes();
    run.counters["users_reply_mb"] =
        static_cast<double>(peers::fake_pbx::GeneratedDirectory{.users = kUsers}.userGroups().dump().size()) / 1e6;
}
BENCHMARK(BM_LoadDirectory50k)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_KeystrokeSearch50k(benchmark::State& run, const std::string& query) {
    const auto search = contactGroupsSearchProvider(ContactType::domainUsers);
    const auto subscription = window->scope->listen(search, [](const auto&) {});
    // The first search of a list makes its index.
    window->scope->set(searchQueryProvider, "warm-up");
    test_support::waitUntil([&] { return !window->scope->read(search).isLoading(); });
    double guiMs = 0;
    std::size_t hits = 0;
    for (auto _ : run) {
        run.PauseTiming();
        window->scope->set(searchQueryProvider, "");
        run.ResumeTiming();
        const double cpuBefore = bench::threadCpuMs();
        window->scope->set(searchQueryProvider, query);
        if (!test_support::waitUntil([&] { return !window->scope->read(search).isLoading(); })) {
            run.SkipWithError("no result");
        }
        guiMs += bench::threadCpuMs() - cpuBefore;
        hits = (*window->scope->read(search).value)->hits.size();
    }
    run.counters["gui_thread_ms"] = benchmark::Counter(guiMs, benchmark::Counter::kAvgIterations);
    run.counters["groups_found"] = static_cast<double>(hits);
}
BENCHMARK_CAPTURE(BM_KeystrokeSearch50k, a, std::string("а"))->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeystrokeSearch50k, iv, std::string("ив"))->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeystrokeSearch50k, ivan, std::string("иван"))->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeystrokeSearch50k, digits23, std::string("23"))->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeystrokeSearch50k, sales, std::string("sales"))->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeystrokeSearch50k, zzz, std::string("zzz"))->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::TimedApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    residentBeforeSignIn = bench::residentMegabytes();
    SignedInWindow signedIn;
    window = &signedIn;
    if (!signedIn.loaded()) return 1;
    residentLoaded = bench::residentMegabytes();
    benchmark::RunSpecifiedBenchmarks();
    window = nullptr;
    benchmark::Shutdown();
    return 0;
}
