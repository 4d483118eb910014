// The missed-call counter as the missed pager feeds it after each call.
#include <gtest/gtest.h>

#include <QDateTime>

#include "tests/app/features/history/state/history_fixture.h"
#include "tests/support/scoped_env.h"

using namespace corvala;
using corvala::historyTabProvider;
using corvala::kMissedHistoryTab;
using corvala::missingCallsProvider;

namespace {

class MissedCallsTest : public HistoryTest {};

TEST_F(MissedCallsTest, EachMissedCallCountsOnceUntilAllAreRemovedAndThenNeverAgain) {
    ASSERT_EQ(missedCount(), 0);
    add(Kind::missed, kNoon + 1min);
    add(Kind::incoming, kNoon + 2min);
    callEnded();
    EXPECT_EQ(missedCount(), 1);
    // Nothing new has come in; the same missed entry is fetched again and must not raise the
    // count.
    callEnded();
    EXPECT_EQ(missedCount(), 1);
    add(Kind::missed, kNoon + 3min);
    callEnded();
    EXPECT_EQ(missedCount(), 2);

    scope_.notifier(missingCallsProvider)->removeAllMissing();
    EXPECT_EQ(missedCount(), 0);
    callEnded();
    EXPECT_EQ(missedCount(), 0);
}

TEST_F(MissedCallsTest, CallMissedWhileTheMissedTabIsShownIsNeverCounted) {
    auto screen = scope_.listen(historyTabProvider, [](const std::optional<int>&) {});
    scope_.set(historyTabProvider, kMissedHistoryTab);
    add(Kind::missed, kNoon + 1min);
    callEnded();
    EXPECT_EQ(missedCount(), 0);

    // Leaving the tab, and then ending the subscription that stands for the screen, must not bring
    // the call back into the count at a later fetch.
    scope_.set(historyTabProvider, 0);
    callEnded();
    screen = {};
    callEnded();
    EXPECT_EQ(missedCount(), 0);
    add(Kind::missed, kNoon + 2min);
    callEnded();
    EXPECT_EQ(missedCount(), 1);
}

TEST_F(MissedCallsTest, CallMissedBeforeTheCounterStartedIsNeverCounted) {
    ASSERT_EQ(missedCount(), 0);
    // The counter was read with the clock at noon, so this entry, one second earlier, is older
    // than its start.
    add(Kind::missed, kNoon - 1s);
    callEnded();
    EXPECT_EQ(missedCount(), 0);
}

// The PBX writes its times at +03:00; the app runs in a zone west or east of
// it. Only the instants count: not the text's wall clock, nor the local zone.
TEST_F(MissedCallsTest, StartTimeIsComparedAsInstantsWhateverTheZones) {
    pbx().setHistoryUtcOffset(180min);
    // The PBX writes noon UTC as 15:00. For an entry at 11:50 UTC its text says 14:50, while at
    // -05:00 the start reads 07:00, so comparing wall clocks would count it. At +09:00 the start
    // reads 21:00 and an entry at 12:10 UTC says 15:10, which would then be missed.
    const struct {
        const char* zone;  // POSIX TZ: "<-05>5" is five hours behind UTC
        int offsetHours;
        std::chrono::minutes afterStart;
        int counted;
    } cases[] = {
        {"<-05>5", -5, -10min, 0},
        {"<-05>5", -5, 10min, 1},
        {"<+09>-9", 9, -10min, 0},
        {"<+09>-9", 9, 10min, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.afterStart.count()));
        test_support::ScopedEnv zone("TZ", c.zone);
        // Proves that the zone took hold in Qt; without it the cases could pass in UTC.
        ASSERT_EQ(QDateTime(QDate(2020, 6, 15), QTime(12, 0), Qt::UTC).toLocalTime().offsetFromUtc(),
                  c.offsetHours * 3600);
        pbx().dropAddedHistory();
        scope_.invalidate(missingCallsProvider);
        ASSERT_EQ(missedCount(), 0);
        add(Kind::missed, kNoon + c.afterStart);
        callEnded();
        EXPECT_EQ(missedCount(), c.counted);
    }
}

}  // namespace
