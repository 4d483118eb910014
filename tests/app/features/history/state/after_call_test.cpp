// The pagers after a call: the day's newest entries go on top of the lists
// that would show them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/app/features/history/state/history_fixture.h"
#include "tests/support/recorded_log.h"

using namespace corvala;
using corvala::historyDateFilterProvider;
using corvala::HistoryDateRange;
using corvala::searchQueryProvider;

namespace {

using Ids = std::vector<std::string>;

// Takes the front by value, so the caller's list stays as it is, and puts the back behind it in
// unchanged order.
Ids joined(Ids front, const Ids& back) {
    front.insert(front.end(), back.begin(), back.end());
    return front;
}

class AfterCallTest : public HistoryTest {};

TEST_F(AfterCallTest, NewEntryGoesOnTopOfAllAndOfItsOwnKindOnly) {
    const std::string earlier = add(Kind::outgoing, kNoon - 1h);
    loadAll();
    // Copies, because paging() returns a reference to the pager's state; comparing through that
    // reference after the call could compare the later state with itself.
    const PagingState outgoing = paging(CallType::out);
    const PagingState missed = paging(CallType::missing);

    const std::string call = add(Kind::incoming, kNoon + 1min);
    callEnded();
    EXPECT_EQ(ids(CallType::all), (Ids{call, earlier}));
    EXPECT_EQ(ids(CallType::inc), Ids{call});
    EXPECT_EQ(paging(CallType::out), outgoing);
    EXPECT_EQ(paging(CallType::missing), missed);
}

TEST_F(AfterCallTest, CallsInARowAllAppearInTheirOrderAndNothingTwice) {
    loadAll();
    const std::string first = add(Kind::incoming, kNoon + 1min);
    callEnded();
    const std::string second = add(Kind::outgoing, kNoon + 2min);
    callEnded();
    EXPECT_EQ(ids(CallType::all), (Ids{second, first}));

    // Two calls that ended close together: the first fetch finds both.
    const std::string third = add(Kind::missed, kNoon + 3min);
    const std::string fourth = add(Kind::incoming, kNoon + 4min);
    callEnded();
    // The first of these already lists the third and fourth calls, so the second fetch gets
    // entries the pagers hold and must add none of them again.
    callEnded();
    EXPECT_EQ(ids(CallType::all), (Ids{fourth, third, second, first}));
    EXPECT_EQ(ids(CallType::inc), (Ids{fourth, first}));
}

TEST_F(AfterCallTest, ListThatWasNeverLoadedOrIsFilteredGainsNothing) {
    const struct {
        const char* name;
        std::function<void()> prepare;
    } cases[] = {
        {"never loaded", [] {}},
        {"search text",
         [this] {
             scope_.set(searchQueryProvider, "acme");
             load(CallType::all);
         }},
        {"past days",
         [this] {
             // The query of the case before is emptied, so that the date range alone filters the
             // list. The range ends on 14 June, the day before kNoon's, so the added call lies
             // outside it.
             scope_.set(searchQueryProvider, "");
             scope_.set(historyDateFilterProvider, HistoryDateRange{QDate(2020, 6, 1), QDate(2020, 6, 14)});
             load(CallType::all);
         }},
    };
    int minute = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        const PagingState before = paging(CallType::all);
        // The times differ from case to case, 12:01, 12:02 and 12:03, since the entries of earlier
        // cases stay on the PBX.
        add(Kind::incoming, kNoon + std::chrono::minutes(++minute));  // an "Acme Freight" call
        test_support::awaitTask(pager(CallType::all)->fetchLastHistoryAndInsert());
        EXPECT_EQ(paging(CallType::all), before);
    }
}

TEST_F(AfterCallTest, InsertionKeepsTheKeyAndTheNextPageRepeatsNothing) {
    for (int i = 0; i < 12; ++i) add(Kind::incoming, kNoon - std::chrono::minutes(i));
    load(CallType::all);
    const Ids firstPage = ids(CallType::all);
    const std::string call = add(Kind::outgoing, kNoon + 1min);
    callEnded();
    EXPECT_EQ(paging(CallType::all).nextPageKey, 10);
    // Twelve calls and the new one make thirteen on the PBX, so offset 10 now starts at the old
    // tenth entry, which the first page already gave. That one is dropped and two are added: 1 +
    // 10 + 2 = 13.
    load(CallType::all, 10);
    const Ids loaded = ids(CallType::all);
    ASSERT_EQ(loaded.size(), 13u);
    EXPECT_EQ(Ids(loaded.begin(), loaded.begin() + 11), joined({call}, firstPage));
}

TEST_F(AfterCallTest, FailedFetchIsLoggedAndLeavesTheListAsItWas) {
    test_support::RecordedLog log;
    add(Kind::incoming, kNoon);
    load(CallType::inc);
    const PagingState before = paging(CallType::inc);
    peers::fake_pbx::ScriptRule failure = historyRule();
    failure.status = 500;
    // Added after the first page has loaded, because the rule serves one request, the next one;
    // placed earlier it would make load() fail instead of the fetch under test.
    pbx().addRule(failure);
    add(Kind::incoming, kNoon + 1min);

    test_support::awaitTask(pager(CallType::inc)->fetchLastHistoryAndInsert());
    EXPECT_EQ(paging(CallType::inc), before);
    EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                            [](const std::string& line) {
                                return line.starts_with("[E] History: the newest inc calls did not load: ");
                            }),
              1);
}

}  // namespace
