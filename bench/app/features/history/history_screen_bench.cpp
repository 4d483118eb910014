// The history list on screen (offscreen platform), its pager fed directly so
// that no page travels (history_bench measures the travel):
// - a page reply turned into its 10 rows, painted;
// - the 100th page appended below 990 loaded entries, and the 1,000th below
//   9,990, painted;
// - a row opened (and the open one closed) in a list of 1,000 entries;
// and, as a counter, the heap the rows of 1,000 entries take.
// Goal: each at most 30 ms.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>

#include "app/features/history/screens/history_call_type.h"
#include "app/features/history/screens/history_row_body.h"
#include "app/features/history/state/history_controller.h"
#include "tests/support/recorded_log.h"
#include "tests/support/screen_fixture.h"

namespace {

using namespace corvala;

// A list whose next page, if any, is already asked for: the list waits for it.
PagingState stateOf(std::vector<nimbo::CallHistory> items, std::optional<std::int64_t> nextPageKey) {
    return {.itemList = std::move(items), .nextPageKey = nextPageKey, .error = nullptr, .requestedPageKey = nextPageKey};
}

std::vector<nimbo::CallHistory> entries(int from, int count) {
    std::vector<nimbo::CallHistory> made;
    for (int i = from; i < from + count; ++i) {
        nimbo::CallHistory entry;
        entry.id = std::to_string(100000 + i);
        entry.direction = {{.title = i % 3 ? "Входящий вызов" : "Исходящий вызов"}};
        entry.dateTime = "2024-05-01 10:00:00+03:00";
        entry.abonent = {.caller = "Caller " + std::to_string(i), .callerNumber = std::to_string(2000 + i),
                         .contactType = 3};
        entry.duration = "00:01:05";
        made.push_back(std::move(entry));
    }
    return made;
}

// A list on screen whose pages the benchmark answers.
struct ListOnScreen {
    test_support::RecordedLog log;
    test_support::ScreenFixture screen;
    std::shared_ptr<PagingController> pagingNotifier;
    PagingController& paging;
    HistoryCallType* list;

    ListOnScreen()
        : pagingNotifier(screen.scope().notifier(pagingControllerProvider(CallType::all))), paging(*pagingNotifier) {
        paging.setValue(stateOf(std::vector<nimbo::CallHistory>(), std::nullopt));
        list = new HistoryCallType(screen.scope(), CallType::all);
        screen.mount(list, QSize(425, 600));
    }
    void settle() {
        QApplication::processEvents();
        list->window()->repaint();
    }
};

void pageReplyToRowsPainted(benchmark::State& run) {
    ListOnScreen shown;
    for (auto _ : run) {
        run.PauseTiming();
        shown.paging.setValue(stateOf(std::vector<nimbo::CallHistory>(), std::nullopt));
        shown.settle();
        run.ResumeTiming();
        shown.paging.appendLastPage(entries(0, 10));
        shown.settle();
    }
    if (shown.list->rowCount() != 10) run.SkipWithError("the page gave no rows");
}
BENCHMARK(pageReplyToRowsPainted)->Unit(benchmark::kMillisecond);

// The n-th page appended below the (n - 1) * 10 entries loaded before it.
void pageAppended(benchmark::State& run) {
    const int loaded = static_cast<int>(run.range(0) - 1) * 10;
    ListOnScreen shown;
    for (auto _ : run) {
        run.PauseTiming();
        shown.paging.setValue(stateOf(entries(0, loaded), loaded));
        shown.settle();
        run.ResumeTiming();
        shown.paging.appendPage(entries(loaded, 10), loaded + 10);
        shown.settle();
    }
    if (shown.list->rowCount() != loaded + 10) run.SkipWithError("the page was not appended");
}
BENCHMARK(pageAppended)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(10);

void rowOpenedAmongAThousand(benchmark::State& run) {
    ListOnScreen shown;
    shown.paging.setValue(stateOf(entries(0, 1000), 1000));
    shown.settle();
    int next = 0;
    for (auto _ : run) {
        shown.list->setOpenRow(next++ % 20);
        shown.settle();
    }
    if (shown.list->findChildren<HistoryRowBody*>().size() != 1) run.SkipWithError("not exactly one row open");
}
BENCHMARK(rowOpenedAmongAThousand)->Unit(benchmark::kMillisecond);

void heapOfAThousandRows(benchmark::State& run) {
    ListOnScreen shown;
    for (auto _ : run) {
        run.PauseTiming();
        shown.paging.setValue(stateOf(std::vector<nimbo::CallHistory>(), std::nullopt));
        shown.settle();
        const auto before = mallinfo2().uordblks;
        shown.paging.setValue(stateOf(entries(0, 1000), std::nullopt));
        shown.settle();
        run.counters["KiB per 1000 rows"] = static_cast<double>(mallinfo2().uordblks - before) / 1024.0;
        run.ResumeTiming();
    }
}
BENCHMARK(heapOfAThousandRows)->Iterations(1);

}  // namespace
