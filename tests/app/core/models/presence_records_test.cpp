/*
 * Checks the presence statuses, the application state that holds one, and the identifier of a web
 * view. A presence joins a status word to a buddy status and an activity, and the words compare
 * without regard to case. The state is compared over its fields, and its text form includes the
 * nested records. A web view is identified by its type together with its address.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/core/models/presence_records.h"

using namespace corvala;
using telvox::PjrpidActivity;
using telvox::PjsuaBuddyStatus;

namespace {

TEST(AppPresence, PreloadedStatusesInTheirFixedOrder) {
    // The order is fixed because callers index the list: the tests below take entry 0 as Online.
    // The entries op_away and away share both status and activity, so the word alone tells them
    // apart.
    const struct {
        const char* word;
        PjsuaBuddyStatus status;
        PjrpidActivity activity;
    } expected[] = {
        {"Online", PjsuaBuddyStatus::pjsuaBuddyStatusOnline, PjrpidActivity::pjrpidActivityUnknown},
        {"Offline", PjsuaBuddyStatus::pjsuaBuddyStatusOffline, PjrpidActivity::pjrpidActivityUnknown},
        {"op_away", PjsuaBuddyStatus::pjsuaBuddyStatusOnline, PjrpidActivity::pjrpidActivityAway},
        {"busy", PjsuaBuddyStatus::pjsuaBuddyStatusOnline, PjrpidActivity::pjrpidActivityBusy},
        {"away", PjsuaBuddyStatus::pjsuaBuddyStatusOnline, PjrpidActivity::pjrpidActivityAway},
    };
    const auto& statuses = preloadedStatuses();
    // Must stop the test on failure, since a longer list would make the loop read past the end of
    // expected.
    ASSERT_EQ(statuses.size(), std::size(expected));
    for (std::size_t i = 0; i < statuses.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(statuses[i], (AppPresence{expected[i].word, expected[i].status, expected[i].activity}));
    }
    // Has the same status and activity as Online, so a break can be recognised only by its word.
    EXPECT_EQ(opBreakPresence().toString(),
              "AppPresence(statusText: op_break, status: PjsuaBuddyStatus.pjsuaBuddyStatusOnline, "
              "activity: PjrpidActivity.pjrpidActivityUnknown)");
    EXPECT_EQ(opOutboundPresence().statusText, "op_outbound");
}

TEST(AppPresence, WordsCompareWithoutRegardToCase) {
    // Nothing but case is ignored: the trailing space in "busy " and the prefix in "op_away" still
    // make a difference, and two empty words match.
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"Online", "online", true}, {"OP_BREAK", "op_break", true}, {"Offline", "OFFLINE", true},
        {"away", "op_away", false}, {"busy", "busy ", false},       {"", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(samePresenceWord(c.a, c.b), c.same);
    }
    EXPECT_TRUE(preloadedStatuses()[0].hasWord("ONLINE"));
}

TEST(AppState, ValueEqualityOverEveryField) {
    const AppState initial;
    AppState changed = initial;
    EXPECT_EQ(changed, initial);
    changed.appPresence = preloadedStatuses()[0];
    changed.currentWebview = WebviewId{.type = WebviewUrlType::operatorCard};
    EXPECT_NE(changed, initial);
    // Fields that were not touched print their initial values, false, 0 or null, so this text also
    // pins down the defaults.
    EXPECT_EQ(changed.toString(),
              "AppState(stateCheckLock: false, readyForCalls: false, currentStateSecond: 0, currentAcdCall: null, "
              "appPresence: AppPresence(statusText: Online, status: PjsuaBuddyStatus.pjsuaBuddyStatusOnline, "
              "activity: PjrpidActivity.pjrpidActivityUnknown), currentCampaign: null, "
              "currentWebview: WebviewId(initialUrl: null, type: WebviewUrlType.operatorCard))");
}

TEST(WebviewId, EqualAndHashedOverKindAndAddress) {
    const WebviewId invite{.initialUrl = "https://crm.example/card?x=1", .type = WebviewUrlType::invite};
    const WebviewId sameInvite = invite;
    // Differs from invite only in the query, x=2 against x=1, which is enough to make it another
    // view: the whole address counts.
    const WebviewId otherInvite{.initialUrl = "https://crm.example/card?x=2", .type = WebviewUrlType::invite};
    const WebviewId account{.type = WebviewUrlType::account};
    EXPECT_EQ(invite, sameInvite);
    EXPECT_EQ(std::hash<WebviewId>{}(invite), std::hash<WebviewId>{}(sameInvite));
    EXPECT_NE(invite, otherInvite);
    // Neither side has an address here, so the type alone must keep the two views apart.
    EXPECT_NE(account, (WebviewId{.type = WebviewUrlType::operatorCard}));
}

}  // namespace
