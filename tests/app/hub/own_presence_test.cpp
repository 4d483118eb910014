/*
 * Checks on a virtual clock that the hub publishes a break following a ringing state a second time
 * after 500 ms, and drops that repeat when a newer presence comes first.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "app/hub/own_presence_publication.h"
#include "hub_fixture.h"

namespace corvala {
namespace {

using std::chrono::milliseconds;

using OwnPresenceTest = HubFixture;

TEST_F(OwnPresenceTest, ABreakAfterRingingGoesOutTwiceHalfASecondApart) {
    signIn(true);
    hub().readyToRecieveCalls();
    hub().updatePresence(AppPresence{.statusText = "op_alerting"});
    hub().updatePresence(opBreakPresence());
    ASSERT_EQ(published.size(), 3u);
    advance(milliseconds(499));
    EXPECT_EQ(published.size(), 3u);
    advance(milliseconds(1));
    ASSERT_EQ(published.size(), 4u);
    EXPECT_EQ(published[3], published[2]);
    EXPECT_EQ(published[3].note, "op_break");
    EXPECT_EQ(published[3].statusText, "status changed by client");

    // The same ringing and break again, but Online follows before the clock moves, so the pending
    // repeat must not go out.
    hub().updatePresence(AppPresence{.statusText = "op_alerting"});
    hub().updatePresence(opBreakPresence());
    hub().updatePresence(preloadedStatuses().front());
    advance(milliseconds(500));
    EXPECT_EQ(published.back().note, "Online") << "a break repeated after a newer state would undo it";
}

}  // namespace
}  // namespace corvala
