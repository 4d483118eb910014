// A signed-in main window's directory at 5,000, 50,000 and 200,000 domain
// users (groups of 100, and a tenth as many domain address-book entries),
// served over HTTPS by the fake PBX on loopback, signed in as the operator,
// with what the app keeps watching while it runs: the hub's copies of the
// merged lists into the persistent ones, the domain users by id (an unread
// chat watches it) and by SIP user name (presence and messages), the Online
// count, and the contacts screen's Users tab in a 700 x 900 window.
// - BM_Load: a reload of the three directories; the longest single event
//   the GUI thread handled meanwhile by the wall clock (waits included) and
//   by its CPU time, the time the GUI thread spent off its core inside events
//   (waiting on a lock, or for a core) and how often it gave up its core
//   there, its time waiting for a core over the whole load (what a loaded
//   machine adds), and the longest gap between 5 ms heartbeats (each figure
//   the worst of the loads);
// - BM_FirstKeystroke: after a reload, typing "а" until its rows are painted
//   (the median; the window's first query, which makes the rows' widgets,
//   apart);
// - BM_Keystroke: typing on ("и", "ив", "ива", "иван" and back), each
//   keystroke until its rows are painted;
// - BM_Reloads: resident memory after the first and the 24th reload, and
//   the bytes in use then (resident growth beyond theirs is fragmentation);
// - BM_DirectoryMemory: the memory the directory holds (the bytes in use
//   before the first load and after it, once freed values are gone), per user.
// The bytes in use are malloc's and those the arenas of large values
// (platform/core/bulk_arena.h) handed out.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QElapsedTimer>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/features/contacts/screens/contact_groups.h"
#include "app/features/contacts/screens/contact_tabs.h"
#include "app/features/contacts/screens/virtual_rows.h"
#include "app/features/contacts/state/contact_search.h"
#include "app/features/contacts/state/directory.h"
#include "app/features/contacts/state/online_contacts.h"
#include "app/features/contacts/state/search_query.h"
#include "app/session/account/endpoint.h"
#include "bench/support/process_meters.h"
#include "bench/support/settled_workers.h"
#include "bench/support/timed_application.h"
#include "platform/core/bulk_arena.h"
#include "tests/peers/fake_pbx_peer.h"
#include "tests/support/event_loop.h"
#include "tests/support/pbx_sign_in.h"
#include "tests/support/recorded_log.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/shown_list.h"

using namespace corvala;

namespace {

double heapInUseMb() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd + platform::BulkArena::usedByAll()) / (1024.0 * 1024.0);
}

class Window {
public:
    explicit Window(int users)
        : users_(users), pbx_(peers::FakePbx::Options{.directoryUsers = users, .addressBookEntries = users / 10}) {
        setenv("CORVALA_EXTRA_CA_CERTS", pbx_.caFile().c_str(), 1);
        fixture_ = std::make_unique<test_support::ScreenFixture>(test_support::SignedIn::callOperator);
        auto& scope = fixture_->scope();
        scope.set(endpointProvider, pbx_.endpoint());
        test_support::signInToPbx(scope, peers::FakePbx::kOperator);
        bench::settleWorkers();
        heapBefore_ = heapInUseMb();
        // What the app-state hub does: copy every loaded all-value.
        watching_.push_back(scope.listen(allContactGroupsProvider, [&scope](const auto& loaded) {
            if (loaded.value) scope.set(persistentContactGroupsProvider, *loaded.value);
        }));
        watching_.push_back(scope.listen(allContactsProvider, [&scope](const auto& loaded) {
            if (loaded.value) scope.set(persistentContactsProvider, *loaded.value);
        }));
        watching_.push_back(scope.listen(contactsByIdProvider(ContactType::domainUsers), [](const auto&) {}));
        watching_.push_back(scope.listen(userContactsByNameProvider, [](const auto&) {}));
        watching_.push_back(scope.listen(onlineContactsCountProvider, [](const auto&) {}));
        if (!waitLoaded()) return;
        bench::settleWorkers();
        heapLoaded_ = heapInUseMb();
        mountScreen();
    }

    bool loaded() const { return loaded_; }
    int users() const { return users_; }
    double directoryMb() const { return heapLoaded_ - heapBefore_; }
    platform::state::Scope& scope() { return fixture_->scope(); }

    // Loads the three directories again; true once the new lists are published
    // and the Users tab shows them.
    bool reload() {
        const auto before = scope().read(persistentContactsProvider);
        scope().invalidate(personalContactGroupsProvider);
        scope().invalidate(domainContactGroupsProvider);
        scope().invalidate(domainUserContactGroupsProvider);
        return waitLoaded(before);
    }

    // Types the query and waits until its rows are painted; the milliseconds it took.
    double type(const std::string& query) {
        const auto search = contactGroupsSearchProvider(ContactType::domainUsers);
        bool published = false;
        const auto done = scope().listen(search, [&](const auto& found) {
            published = found.hasValue() && !found.isLoading();
        });
        QElapsedTimer typed;
        typed.start();
        scope().set(searchQueryProvider, query);
        if (!test_support::waitUntil([&] { return published; }, std::chrono::seconds(30))) return -1;
        fixture_->window()->repaint();
        const double ms = static_cast<double>(typed.nsecsElapsed()) / 1e6;
        shownRows_ = usersTab().rowCount();
        return ms;
    }

    void clearQuery() {
        scope().set(searchQueryProvider, std::string());
        test_support::waitUntil([] { return false; }, std::chrono::milliseconds(20));
    }

    std::size_t shownRows() const { return shownRows_; }

private:
    bool waitLoaded(const ContactList& before = nullptr) {
        loaded_ = test_support::waitUntil(
            [&] {
                const auto contacts = scope().read(persistentContactsProvider);
                return contacts != before && contacts->size() >= static_cast<std::size_t>(users_) &&
                       !scope().read(allContactGroupsProvider).isLoading() && (!tabs_ || usersTab().rowCount() > 0);
            },
            std::chrono::seconds(300));
        return loaded_;
    }

    void mountScreen() {
        auto* host = new QWidget;
        auto* column = new QVBoxLayout(host);
        column->setContentsMargins(0, 0, 0, 0);
        fixture_->mount(host, test_support::mainWindowSize);
        tabs_ = new ContactTabs(scope());
        column->addWidget(tabs_);
        tabs_->show();
        QCoreApplication::processEvents();
        fixture_->window()->repaint();
    }

    VirtualRows& usersTab() const { return *test_support::shownList(tabs_->views().widget(0)); }

    int users_;
    peers::FakePbx pbx_;
    test_support::RecordedLog log_;
    std::unique_ptr<test_support::ScreenFixture> fixture_;
    std::vector<platform::state::Subscription> watching_;
    ContactTabs* tabs_ = nullptr;
    double heapBefore_ = 0;
    double heapLoaded_ = 0;
    bool loaded_ = false;
    std::size_t shownRows_ = 0;
};

// One window at a time: the one of the size last asked for.
std::unique_ptr<Window> current;

Window* windowOf(benchmark::State& run) {
    const int users = static_cast<int>(run.range(0));
    if (!current || current->users() != users) {
        current.reset();
        bench::settleWorkers();
        current = std::make_unique<Window>(users);
    }
    if (!current->loaded()) {
        run.SkipWithError("the directory did not load");
        return nullptr;
    }
    return current.get();
}

void BM_Load(benchmark::State& run) {
    Window* window = windowOf(run);
    if (!window) return;
    auto* app = static_cast<bench::TimedApplication*>(QCoreApplication::instance());
    double longestEvent = 0;
    double longestEventCpu = 0;
    long longestEventWaits = 0;
    long longestEventPreemptions = 0;
    double longestCpu = 0;
    double offCpu = 0;
    double runQueue = 0;
    long waits = 0;
    double longestStall = 0;
    std::string longestWas;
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
        if (!window->reload()) run.SkipWithError("the directory did not reload");
        app->stopTiming();
        heartbeat.stop();
        bench::settleWorkers();
        if (app->longestWallMs() > longestEvent) {
            longestEvent = app->longestWallMs();
            longestEventCpu = app->longestWallCpuMs();
            longestEventWaits = app->longestWallWaits();
            longestEventPreemptions = app->longestWallPreemptions();
            longestWas = app->longestWall();
        }
        longestCpu = std::max(longestCpu, app->longestMs());
        offCpu = std::max(offCpu, app->offCpuMs());
        runQueue = std::max(runQueue, app->runQueueMs());
        waits = std::max(waits, app->waits());
    }
    run.counters["longest_gui_event_ms"] = longestEvent;
    run.counters["longest_gui_event_its_cpu_ms"] = longestEventCpu;
    run.counters["longest_gui_event_its_waits"] = static_cast<double>(longestEventWaits);
    run.counters["longest_gui_event_its_preemptions"] = static_cast<double>(longestEventPreemptions);
    run.counters["longest_gui_event_cpu_ms"] = longestCpu;
    run.counters["gui_off_cpu_in_events_ms"] = offCpu;
    run.counters["gui_waits_in_events"] = static_cast<double>(waits);
    run.counters["gui_run_queue_ms"] = runQueue;
    run.counters["longest_gui_stall_ms"] = longestStall;
    run.SetLabel("longest event: " + longestWas);
}

void BM_FirstKeystroke(benchmark::State& run) {
    Window* window = windowOf(run);
    if (!window) return;
    std::vector<double> afterReload;
    double firstQuery = -1;
    for (auto _ : run) {
        run.PauseTiming();
        window->clearQuery();
        window->reload();
        bench::settleWorkers();
        run.ResumeTiming();
        const double ms = window->type("а");
        if (ms < 0) run.SkipWithError("no result");
        if (firstQuery < 0) {
            firstQuery = ms;
        } else {
            afterReload.push_back(ms);
        }
    }
    std::ranges::sort(afterReload);
    run.counters["first_query_of_window_ms"] = firstQuery;
    run.counters["keystroke_to_painted_ms"] = afterReload.empty() ? firstQuery : afterReload[afterReload.size() / 2];
    run.counters["rows"] = static_cast<double>(window->shownRows());
}

void BM_Keystroke(benchmark::State& run) {
    Window* window = windowOf(run);
    if (!window) return;
    static const std::array<std::string, 6> typing{"и", "ив", "ива", "иван", "ива", "ив"};
    std::size_t next = 0;
    double longest = 0;
    double sum = 0;
    std::size_t rows = 0;
    window->clearQuery();
    for (auto _ : run) {
        const double ms = window->type(typing[next++ % typing.size()]);
        if (ms < 0) run.SkipWithError("no result");
        longest = std::max(longest, ms);
        sum += ms;
        rows = std::max(rows, window->shownRows());
    }
    run.counters["longest_keystroke_ms"] = longest;
    run.counters["mean_keystroke_ms"] = sum / static_cast<double>(std::max<std::size_t>(1, next));
    run.counters["most_rows"] = static_cast<double>(rows);
    window->clearQuery();
}

void BM_Reloads(benchmark::State& run) {
    Window* window = windowOf(run);
    if (!window) return;
    constexpr int kReloads = 24;
    double first = 0;
    double last = 0;
    double heapFirst = 0;
    double heapLast = 0;
    for (auto _ : run) {
        for (int reload = 0; reload < kReloads; ++reload) {
            if (!window->reload()) run.SkipWithError("the directory did not reload");
            bench::settleWorkers();
            if (reload == 0) {
                first = bench::residentMegabytes();
                heapFirst = heapInUseMb();
            }
        }
        last = bench::residentMegabytes();
        heapLast = heapInUseMb();
    }
    run.counters["heap_first_mb"] = heapFirst;
    run.counters["heap_last_mb"] = heapLast;
    run.counters["rss_first_mb"] = first;
    run.counters["rss_last_mb"] = last;
    run.counters["rss_growth_ratio"] = last / first;
}

void BM_DirectoryMemory(benchmark::State& run) {
    Window* window = windowOf(run);
    if (!window) return;
    for (auto _ : run) benchmark::DoNotOptimize(window->directoryMb());
    run.counters["directory_mb"] = window->directoryMb();
    run.counters["bytes_per_user"] = window->directoryMb() * 1024.0 * 1024.0 / window->users();
}

// Each size's benchmarks together, so that its window is made once.
void registerSize(int users) {
    benchmark::RegisterBenchmark("BM_DirectoryMemory", BM_DirectoryMemory)
        ->Arg(users)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Load", BM_Load)
        ->Arg(users)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_FirstKeystroke", BM_FirstKeystroke)
        ->Arg(users)->Iterations(6)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Keystroke", BM_Keystroke)
        ->Arg(users)->Iterations(12)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Reloads", BM_Reloads)
        ->Arg(users)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::TimedApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    for (const int users : {5000, 50000, 200000}) registerSize(users);
    benchmark::RunSpecifiedBenchmarks();
    current.reset();
    benchmark::Shutdown();
    return 0;
}
