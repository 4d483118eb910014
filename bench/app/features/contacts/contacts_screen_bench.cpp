// The contacts screen over a domain of 50,000 users in 500 groups, served
// over HTTPS by the fake PBX on loopback and signed in as the operator, in a
// 700 x 900 window (offscreen). Each step is timed from its cause until the
// GUI thread is idle again, with the longest stall of the GUI thread meanwhile
// (a 1 ms heartbeat timer, wall clock: a loaded machine's scheduling adds
// to it):
// - BM_ShowUsersTab: making the screen and showing the Users tab, painted,
//   in a window that is already up (as the main window is in the app: a
//   new top-level window's first paint alone costs tens of milliseconds);
// - BM_ExpandAllOn: turning the expand-all toggle on (50,500 rows);
// - BM_ApplySearchResult: typing "а" until its result is shown (the search
//   itself runs on a worker; the stall is what showing the result costs);
// - BM_ScrollTopToBottom: scrolling the expanded list a page at a time,
//   painting each page; the counters give the longest and mean page;
// - rss_expanded_mb: resident memory the screen added with expand-all on.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <unistd.h>

#include "app/features/contacts/screens/contact_tabs.h"
#include "app/features/contacts/screens/virtual_rows.h"
#include "app/features/contacts/state/contact_search.h"
#include "app/features/contacts/state/directory.h"
#include "app/features/contacts/state/search_query.h"
#include "app/session/account/endpoint.h"
#include "bench/support/process_meters.h"
#include "tests/peers/fake_pbx_peer.h"
#include "tests/support/event_loop.h"
#include "tests/support/pbx_sign_in.h"
#include "tests/support/recorded_log.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/shown_list.h"

using namespace corvala;

namespace {

constexpr int kUsers = 50000;

// What the event loop does between turns, deferred deletes (rows that left
// the view) included.
void settleEvents() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs the step, then lets the GUI thread settle; the wall time of both and
// the longest gap between heartbeats.
struct Timing {
    double totalMs = 0;
    double longestStallMs = 0;
};
template <typename Step>
Timing timed(Step&& step) {
    Timing out;
    QElapsedTimer total;
    QElapsedTimer beat;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        out.longestStallMs = std::max(out.longestStallMs, static_cast<double>(beat.nsecsElapsed()) / 1e6);
        beat.restart();
    });
    total.start();
    beat.start();
    heartbeat.start(1);
    step();
    settleEvents();
    out.longestStallMs = std::max(out.longestStallMs, static_cast<double>(beat.nsecsElapsed()) / 1e6);
    out.totalMs = static_cast<double>(total.nsecsElapsed()) / 1e6;
    return out;
}

struct Screen {
    peers::FakePbx pbx{peers::FakePbx::Options{.directoryUsers = kUsers}};
    test_support::RecordedLog log;
    std::unique_ptr<test_support::ScreenFixture> fixture;
    std::vector<platform::state::Subscription> watching;
    ContactTabs* tabs = nullptr;

    Screen() {
        setenv("CORVALA_EXTRA_CA_CERTS", pbx.caFile().c_str(), 1);
        fixture = std::make_unique<test_support::ScreenFixture>(test_support::SignedIn::callOperator);
        auto& scope = fixture->scope();
        scope.set(endpointProvider, pbx.endpoint());
        // What the app-state hub does: copy every loaded all-value.
        watching.push_back(scope.listen(allContactGroupsProvider, [&scope](const auto& loaded) {
            if (loaded.value) scope.set(persistentContactGroupsProvider, *loaded.value);
        }));
        watching.push_back(scope.listen(allContactsProvider, [&scope](const auto& loaded) {
            if (loaded.value) scope.set(persistentContactsProvider, *loaded.value);
        }));
        test_support::signInToPbx(scope, peers::FakePbx::kOperator);
        test_support::waitUntil(
            [&] {
                return scope.read(allContactsProvider).hasValue() && !scope.read(allContactsProvider).isLoading();
            },
            std::chrono::seconds(120));
    }
    platform::state::Scope& scope() { return fixture->scope(); }
    VirtualRows& users() { return *test_support::shownList(tabs->views().widget(0)); }
    void settle() { test_support::waitUntil([] { return false; }, std::chrono::milliseconds(50)); }
};

Screen* screen = nullptr;
double residentBefore = 0;

void report(benchmark::State& run, const Timing& timing) {
    run.counters["step_ms"] = timing.totalMs;
    run.counters["longest_gui_stall_ms"] = timing.longestStallMs;
}

void BM_ShowUsersTab(benchmark::State& run) {
    Timing timing;
    for (auto _ : run) {
        residentBefore = bench::residentMegabytes();
        QWidget* host = new QWidget;
        auto* column = new QVBoxLayout(host);
        column->setContentsMargins(0, 0, 0, 0);
        QWidget& window = screen->fixture->mount(host, test_support::mainWindowSize);
        settleEvents();
        timing = timed([&] {
            screen->tabs = new ContactTabs(screen->scope());
            column->addWidget(screen->tabs);
            screen->tabs->show();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            window.repaint();
        });
    }
    report(run, timing);
    run.counters["rows"] = static_cast<double>(screen->users().rowCount());
    run.counters["rows_in_view"] = static_cast<double>(screen->users().shownRows().size());
}
BENCHMARK(BM_ShowUsersTab)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ExpandAllOn(benchmark::State& run) {
    Timing timing;
    for (auto _ : run) {
        screen->scope().set(contactGroupsExpanded, false);
        screen->settle();
        timing = timed([] { screen->scope().set(contactGroupsExpanded, true); });
    }
    report(run, timing);
    run.counters["rows"] = static_cast<double>(screen->users().rowCount());
}
BENCHMARK(BM_ExpandAllOn)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ApplySearchResult(benchmark::State& run) {
    const auto search = contactGroupsSearchProvider(ContactType::domainUsers);
    Timing timing;
    std::size_t rows = 0;
    for (auto _ : run) {
        screen->scope().set(searchQueryProvider, std::string());
        screen->settle();
        // The result is published from the worker's hand-over. While the
        // search runs the member still holds the empty query's result.
        bool published = false;
        const auto done = screen->scope().listen(
            search, [&](const auto& found) { published = found.hasValue() && !found.isLoading(); });
        screen->scope().set(searchQueryProvider, std::string("а"));
        timing = timed([&] { test_support::waitUntil([&] { return published; }, std::chrono::seconds(30)); });
        rows = screen->users().rowCount();
    }
    report(run, timing);
    run.counters["rows"] = static_cast<double>(rows);
    screen->scope().set(searchQueryProvider, std::string());
    screen->settle();
}
BENCHMARK(BM_ApplySearchResult)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScrollTopToBottom(benchmark::State& run) {
    screen->scope().set(contactGroupsExpanded, true);
    screen->settle();
    VirtualRows& rows = screen->users();
    QScrollBar& bar = *rows.verticalScrollBar();
    double longest = 0;
    double sum = 0;
    int pages = 0;
    for (auto _ : run) {
        bar.setValue(0);
        pages = 0;
        sum = 0;
        while (bar.value() < bar.maximum()) {
            QElapsedTimer page;
            page.start();
            bar.setValue(bar.value() + bar.pageStep());
            rows.viewport()->repaint();
            settleEvents();
            const double ms = static_cast<double>(page.nsecsElapsed()) / 1e6;
            longest = std::max(longest, ms);
            sum += ms;
            ++pages;
        }
    }
    run.counters["pages"] = pages;
    run.counters["longest_page_ms"] = longest;
    run.counters["mean_page_ms"] = pages ? sum / pages : 0;
    run.counters["rss_expanded_mb"] = bench::residentMegabytes() - residentBefore;
}
BENCHMARK(BM_ScrollTopToBottom)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    {
        Screen signedIn;
        screen = &signedIn;
        benchmark::RunSpecifiedBenchmarks();
        screen = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
