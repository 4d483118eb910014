// The four pagers of the call history: pages, resets and failures.
#include <gtest/gtest.h>

#include <QObject>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/app/features/history/state/history_fixture.h"

using namespace corvala;
using corvala::FirstPage;
using corvala::historyDateFilterProvider;
using corvala::HistoryDateRange;
using corvala::searchQueryProvider;

namespace {

const QDate kToday(2020, 6, 15);

class PagerTest : public HistoryTest {
protected:
    // Entry i lies i minutes before noon, so the first one added is the newest and the list's
    // order is the order of adding.
    void addCalls(int count) {
        for (int i = 0; i < count; ++i) add(Kind::incoming, kNoon - std::chrono::minutes(i));
    }
    // Compares whole states with a fresh one. A pager that has loaded an empty page does not pass:
    // its next key is gone, while a fresh state still has one.
    bool allEmptied() {
        for (CallType type : kAllTypes) {
            if (paging(type) != PagingState{}) return false;
        }
        return true;
    }
};

TEST_F(PagerTest, ShortPageEndsTheListAndAFullOneLeavesTheKeyAfterIt) {
    // Full pages hold ten. With 23 entries the keys run 0, 10, 20 and the third page, with 3, ends
    // the list. With exactly 10 the full page leaves key 10, and it takes an empty second page to
    // find the end.
    const struct {
        int entries;
        std::vector<std::size_t> pageSizes;
    } cases[] = {
        {23, {10, 10, 3}},
        {10, {10, 0}},
        {9, {9}},
        {0, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries);
        pbx().dropAddedHistory();
        addCalls(c.entries);
        pager(CallType::all)->reset(FirstPage::leftToTheList);
        std::size_t loaded = 0;
        for (std::size_t i = 0; i < c.pageSizes.size(); ++i) {
            ASSERT_TRUE(paging(CallType::all).nextPageKey);
            load(CallType::all, *paging(CallType::all).nextPageKey);
            loaded += c.pageSizes[i];
            EXPECT_EQ(paging(CallType::all).itemList->size(), loaded);
            const bool last = i + 1 == c.pageSizes.size();
            EXPECT_EQ(paging(CallType::all).nextPageKey, last ? std::nullopt : std::optional<std::int64_t>(loaded));
        }
    }
}

TEST_F(PagerTest, FirstOfTwoEntriesWithTheLatestTimeIsTheNewestSeenWhichNeverMovesBack) {
    add(Kind::outgoing, kNoon - 1h);
    add(Kind::incoming, kNoon);
    const std::string listedFirst = add(Kind::group, kNoon);
    load(CallType::all);
    // Both entries have noon as their time, and the PBX lists the one added last first. The pager
    // must take that one, the first of the tie, as the newest.
    ASSERT_EQ(ids(CallType::all).front(), listedFirst);
    EXPECT_EQ(pager(CallType::all)->newestEntrySeen()->id, listedFirst);

    // The range runs from 12 to 14 June and the entry added next falls on 13 June. The filtered
    // list holds it alone, yet it is older than the newest one seen, which must stay.
    scope_.set(historyDateFilterProvider, HistoryDateRange{kToday.addDays(-3), kToday.addDays(-1)});
    add(Kind::incoming, kNoon - 48h);
    load(CallType::all);
    EXPECT_EQ(ids(CallType::all).size(), 1u);
    EXPECT_EQ(pager(CallType::all)->newestEntrySeen()->id, listedFirst);
}

TEST_F(PagerTest, SearchOrDateChangeWhileSignedInResetsAllFourAndDropsAPageStillOnItsWay) {
    addCalls(12);
    for (const bool bySearch : {true, false}) {
        SCOPED_TRACE(bySearch ? "search" : "date");
        loadAll();
        ASSERT_EQ(paging(CallType::all).nextPageKey, 10);
        // The requests of loadAll() are forgotten, so that the wait below is met by the stalled
        // page and nothing earlier.
        pbx().clearRequests();
        peers::fake_pbx::ScriptRule stall = historyRule();
        stall.stall = true;
        pbx().addRule(stall);
        QCoro::Task<> stalled = pager(CallType::all)->fetchHistory(10);
        // The page must be under way before the filter changes; otherwise there would be no late
        // answer to drop.
        ASSERT_TRUE(pbx().waitForRequests("/webapi/user/101/call_history", 1));

        if (bySearch) {
            scope_.set(searchQueryProvider, "acme");
        } else {
            scope_.set(historyDateFilterProvider, HistoryDateRange{kToday.addDays(-1), kToday});
        }
        EXPECT_TRUE(allEmptied());
        pbx().releaseStalled();
        test_support::awaitTask(std::move(stalled));
        EXPECT_TRUE(allEmptied());
        // The search pass leaves its text behind; with it emptied, the second pass changes the
        // date alone.
        scope_.set(searchQueryProvider, "");
    }
}

TEST_F(PagerTest, WhileSignedOutNothingResets) {
    addCalls(3);
    loadAll();
    const PagingState loaded = paging(CallType::inc);
    signOut();
    scope_.set(searchQueryProvider, "acme");
    scope_.set(historyDateFilterProvider, HistoryDateRange{kToday.addDays(-1), kToday});
    for (CallType type : kAllTypes) EXPECT_TRUE(paging(type).itemList);
    EXPECT_EQ(paging(CallType::inc), loaded);
}

TEST_F(PagerTest, FailedPageKeepsEntriesAndKeyAndShowsItsErrorUntilTheNextReset) {
    addCalls(12);
    load(CallType::all);
    peers::fake_pbx::ScriptRule failure = historyRule();
    failure.status = 500;
    pbx().addRule(failure);
    load(CallType::all, 10);
    EXPECT_EQ(ids(CallType::all).size(), 10u);
    // The key stays at 10, so the failed page can be asked for again at the same offset.
    EXPECT_EQ(paging(CallType::all).nextPageKey, 10);
    EXPECT_TRUE(paging(CallType::all).error);

    corvala::resetHistoryPagers(scope_, FirstPage::leftToTheList);
    EXPECT_EQ(paging(CallType::all), PagingState{});
}

TEST_F(PagerTest, SignInResetAsksForTheFirstPagesAndTheMenusResetDoesNot) {
    addCalls(3);
    loadAll();
    std::vector<std::string> requests;
    std::vector<platform::state::Subscription> listening;
    for (CallType type : kAllTypes) {
        listening.push_back(scope_.listen(corvala::pagingControllerProvider(type),
                                          [&requests, type](const PagingState* before, const PagingState& paging) {
                                              // Notes just the step from no requested key to some
                                              // key. Further changes of the state while the
                                              // request is pending would otherwise add the same
                                              // request again.
                                              if (!paging.requestedPageKey || (before && before->requestedPageKey)) return;
                                              requests.push_back(std::string(platform::enumName(type)) + " " +
                                                                 std::to_string(*paging.requestedPageKey));
                                          }));
    }

    corvala::resetHistoryPagers(scope_, FirstPage::leftToTheList);
    EXPECT_TRUE(allEmptied());
    EXPECT_TRUE(requests.empty());

    corvala::resetHistoryPagers(scope_, FirstPage::requested);
    // Read without running the event loop in between, so the requests are made within the reset
    // itself, in the order of kAllTypes.
    EXPECT_EQ(requests, (std::vector<std::string>{"all 0", "inc 0", "out 0", "missing 0"}));
    ASSERT_TRUE(test_support::waitUntil([&] {
        return paging(CallType::all).itemList && paging(CallType::inc).itemList && paging(CallType::out).itemList &&
               paging(CallType::missing).itemList;
    }));
    EXPECT_EQ(ids(CallType::all).size(), 3u);
    EXPECT_EQ(ids(CallType::inc).size(), 3u);
}

// The PBX's offsets move down as calls come in; the next page then starts
// with entries the list already holds.
TEST_F(PagerTest, NextPageAfterNewCallsRepeatsNoEntry) {
    addCalls(15);
    load(CallType::all);
    add(Kind::incoming, kNoon + 1min);
    add(Kind::incoming, kNoon + 2min);
    load(CallType::all, 10);
    // With 17 calls on the PBX, offset 10 gives 7 entries, the old ninth to fifteenth. The ninth
    // and tenth are already listed, so 10 + 5 = 15; the two new calls are not among them, as
    // nothing fetched the newest.
    const std::vector<std::string> loaded = ids(CallType::all);
    EXPECT_EQ(loaded.size(), 15u);
    EXPECT_EQ(std::set<std::string>(loaded.begin(), loaded.end()).size(), loaded.size());
}

}  // namespace
