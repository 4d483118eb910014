// The call history over HTTPS against the fake PBX on loopback, signed in as
// the operator, with a history of 5,000 entries:
// - one page from the page request to the published paging state, beside the
//   bare REST request for the same page (the peer: what the pager adds);
// - the insertion after a call (the day's newest entries fetched, one of
//   them new) into a pager holding 5,000 entries, and the list's share of it
//   (putting one entry on top of 5,000).
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdlib>
#include <memory>
#include <vector>

#include "app/features/history/state/history_controller.h"
#include "app/features/history/state/history_view_state.h"
#include "app/session/account/endpoint.h"
#include "app/session/account/nimbo_api.h"
#include "nimbo_api/client/api.h"
#include "nimbo_api/client/api_log.h"
#include "platform/state/state.h"
#include "tests/peers/fake_pbx_peer.h"
#include "tests/support/event_loop.h"
#include "tests/support/pbx_sign_in.h"

using namespace corvala;

namespace {

constexpr int kHistoryEntries = 5000;

struct SignedInWindow {
    peers::FakePbx pbx{peers::FakePbx::Options{.historyEntries = kHistoryEntries}};
    std::unique_ptr<platform::state::Scope> scope;

    SignedInWindow() {
        setenv("CORVALA_EXTRA_CA_CERTS", pbx.caFile().c_str(), 1);
        nimbo::ApiLog::setSink([](nimbo::LogLevel, std::string_view) {});
        scope = std::make_unique<platform::state::Scope>();
        scope->set(endpointProvider, pbx.endpoint());
        test_support::signInToPbx(*scope, peers::FakePbx::kOperator);
    }
    std::shared_ptr<HistoryController> pager(CallType type) { return scope->notifier(historyProvider(type)); }
};

SignedInWindow* window = nullptr;

std::vector<nimbo::CallHistory> wholeHistory() {
    const auto api = window->scope->read(apiProvider);
    return test_support::awaitTask(api->userHistory("", "", nimbo::UserIdCallHistoryGetDirection::value_0, 0,
                                                   kHistoryEntries, std::nullopt))
        .data;
}

void restRequestOfOnePage(benchmark::State& run) {
    const auto api = window->scope->read(apiProvider);
    for (auto _ : run) {
        benchmark::DoNotOptimize(test_support::awaitTask(
            api->userHistory("", "", nimbo::UserIdCallHistoryGetDirection::value_0, 0, 10, std::string())));
    }
}
BENCHMARK(restRequestOfOnePage)->UseRealTime()->Unit(benchmark::kMillisecond);

void pageFromRequestToPublishedState(benchmark::State& run) {
    const auto pager = window->pager(CallType::all);
    window->scope->set(historyDateFilterProvider, HistoryDateRange{QDate(2000, 1, 1), QDate(2099, 12, 31)});
    const auto paging = window->scope->notifier(pagingControllerProvider(CallType::all));
    for (auto _ : run) {
        pager->reset(FirstPage::requested);
        if (!test_support::waitUntil([&] { return paging->state().itemList.has_value(); })) run.SkipWithError("no page");
    }
}
BENCHMARK(pageFromRequestToPublishedState)->UseRealTime()->Unit(benchmark::kMillisecond);

void insertionAfterACallInto5000(benchmark::State& run) {
    const auto pager = window->pager(CallType::all);
    window->scope->set(historyDateFilterProvider, HistoryDateRange{todayOnTheClock(), todayOnTheClock()});
    const auto paging = window->scope->notifier(pagingControllerProvider(CallType::all));
    const std::vector<nimbo::CallHistory> held = wholeHistory();
    for (auto _ : run) {
        run.PauseTiming();
        paging->setValue(PagingState{held, kHistoryEntries, nullptr});
        window->pbx.dropAddedHistory();
        window->pbx.addHistoryEntry(peers::FakePbx::HistoryKind::incoming);
        run.ResumeTiming();
        test_support::awaitTask(pager->fetchLastHistoryAndInsert());
    }
    if (paging->state().itemList->size() != held.size() + 1) run.SkipWithError("nothing inserted");
    window->pbx.dropAddedHistory();
}
BENCHMARK(insertionAfterACallInto5000)->UseRealTime()->Unit(benchmark::kMillisecond);

void oneEntryOnTopOf5000(benchmark::State& run) {
    const auto paging = window->scope->notifier(pagingControllerProvider(CallType::inc));
    const std::vector<nimbo::CallHistory> held = wholeHistory();
    for (auto _ : run) {
        run.PauseTiming();
        paging->setValue(PagingState{held, kHistoryEntries, nullptr});
        run.ResumeTiming();
        paging->insertAtTop({held.back()});
    }
}
BENCHMARK(oneEntryOnTopOf5000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // The app's days are then the fake's (UTC) days.
    setenv("TZ", "UTC", 1);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    SignedInWindow signedIn;
    window = &signedIn;
    benchmark::RunSpecifiedBenchmarks();
    window = nullptr;
    benchmark::Shutdown();
    return 0;
}
