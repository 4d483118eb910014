#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "app/hub/own_presence_publication.h"
#include "hub_fixture.h"

namespace corvala::test {
namespace {

using std::chrono::milliseconds;

TEST(PresenceCamelCaseTest, WordsAreSplitAtEverySeparator) {
    const std::pair<const char*, const char*> cases[] = {
        {"op_break", "opBreak"}, {"Online", "online"}, {"OP_AFTER.call", "opAfterCall"},
        {"a/b\\c-d e", "aBCDE"}, {"__x__y", "xY"}, {"", ""}};
    for (const auto& [word, camel] : cases) EXPECT_EQ(presenceCamelCase(word), camel) << word;
}

TEST(PresenceCamelCaseTest, ThePageMessageIsSerialisedNotPasted) {
    EXPECT_EQ(presencePageMessage(7, "op_break"),
              R"(window.postMessage({"type":"presence_status","id":7,"status":"opBreak"}))");
    EXPECT_EQ(presencePageMessage(7, "x'\"});alert(1)"),
              R"js(window.postMessage({"type":"presence_status","id":7,"status":"x'\"});alert(1)"}))js");
}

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

    hub().updatePresence(AppPresence{.statusText = "op_alerting"});
    hub().updatePresence(opBreakPresence());
    hub().updatePresence(preloadedStatuses().front());
    advance(milliseconds(500));
    EXPECT_EQ(published.back().note, "Online") << "a break repeated after a newer state would undo it";
}

}  // namespace
}  // namespace corvala::test
