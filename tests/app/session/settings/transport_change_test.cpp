// The transport change: its proxies and its four steps two seconds apart on
// the virtual clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/session/settings/transport_proxies.h"
#include "platform/virtual_scheduler.h"
#include "settings_fixture.h"

namespace corvala {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Proxies = std::vector<std::string>;

// Tests how a change of transport rewrites the account's proxies and how Settings carries the
// change out. proxiesForTransport is checked alone with a table. The other tests call
// setTransport, whose first step runs at once and whose later ones wait on the virtual clock:
// unregister at 2 s, store the transport and apply the edited document at 4 s, resubscribe and
// close the overlay at 6 s. Time moves only through clock_.advance, and the order of the steps is
// read from the calls the fixture records.
TEST(TransportProxies, FollowTheTransport) {
    struct Case {
        std::string transport;
        Proxies before;
        Proxies after;
    };
    // TCP marks the first proxy, or the domain's own when the list is empty. UDP strips every
    // marker and drops the domain's own proxy, which is only needed for TCP. In the last row that
    // proxy stands second and still empties the list, sip:a included.
    const std::vector<Case> cases = {
        {"TCP", {}, {"sip:example.nimbo;transport=tcp"}},
        {"UDP", {"sip:example.nimbo;transport=tcp"}, {}},
        {"UDP", {}, {}},
        {"TCP", {"sip:10.0.0.1:5070"}, {"sip:10.0.0.1:5070;transport=tcp"}},
        {"UDP", {"sip:10.0.0.1:5070;transport=tcp"}, {"sip:10.0.0.1:5070"}},
        // Chosen twice, TCP marks the proxy once.
        {"TCP", {"sip:10.0.0.1:5070;transport=tcp"}, {"sip:10.0.0.1:5070;transport=tcp"}},
        // Only the first proxy is kept.
        {"TCP", {"sip:a", "sip:b"}, {"sip:a;transport=tcp"}},
        {"UDP", {"sip:a;transport=tcp;transport=tcp", "sip:b"}, {"sip:a"}},
        {"UDP", {"sip:a", "sip:example.nimbo;transport=tcp"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.transport + " from " + testing::PrintToString(c.before));
        EXPECT_EQ(proxiesForTransport(c.transport, c.before, "example.nimbo"), c.after);
    }
}

class TransportChangeTest : public SettingsFixture {
protected:
    Proxies documentProxies() const {
        return account_->at(config_path::proxies).get<Proxies>();
    }

    platform::VirtualScheduler clock_;
    // Declared after clock_, which it refers to, so it is destroyed first and the clock outlives
    // its use as the scheduler.
    platform::ScopedScheduler useClock_{clock_};
};

TEST_F(TransportChangeTest, RunsFourStepsTwoSecondsApartUnderTheWaitOverlay) {
    environment_->currentUser.isOperator = true;
    // The subscription lists are stored per user, under the user's address followed by the kind of
    // list.
    userSubs().put("ivan@example.nimbo_presence", store::Value::TextList{"sip:101@example.nimbo"});
    userSubs().put("ivan@example.nimbo_dialog", store::Value::TextList{"sip:102@example.nimbo", "sip:103@example.nimbo"});
    settings();
    // The address of the list is kept to show later that the third step assigns into this node and
    // does not put a new one in its place.
    const auto* list = &account_->at(config_path::proxies);
    settings().setTransport("TCP");

    EXPECT_THAT(calls.calls, ElementsAre("showTransportChangeOverlay", "clearBuddies"));
    // Stopping one millisecond short and then adding it pins each pause to exactly 2000 ms.
    clock_.advance(1999ms);
    EXPECT_EQ(calls.calls.size(), 2u);
    clock_.advance(1ms);
    EXPECT_EQ(calls.calls.back(), "setRegistration(false)");
    clock_.advance(1999ms);
    EXPECT_EQ(settings().transport(), "UDP") << "stored only in the third step";
    clock_.advance(1ms);
    EXPECT_EQ(settings().transport(), "TCP");
    EXPECT_EQ(documentProxies(), Proxies{"sip:example.nimbo;transport=tcp"});
    EXPECT_EQ(&account_->at(config_path::proxies), list) << "the list is changed in place";
    EXPECT_EQ(calls.calls.back(), "modifyAccountConfig");
    // The engine gets the text of the whole document, which equals the present one only if the
    // proxies were edited before it was applied.
    EXPECT_EQ(engine_->appliedConfigs.back(), account_->text());
    EXPECT_THAT(logLines, ElementsAre("info: proxies are [sip:example.nimbo;transport=tcp]"));
    EXPECT_TRUE(settings().isChangingTransport());

    // Clearing the record lets the next check cover the fourth step alone.
    calls.calls.clear();
    clock_.advance(2s);
    // The operator's three subscriptions to the domain come first, then the stored presence and
    // dialog lists; the overlay closes only after all of them.
    EXPECT_THAT(calls.calls, ElementsAre("subscribe(lostCalls example.nimbo)", "subscribe(queueState example.nimbo)",
                                         "subscribe(operatorMessages example.nimbo)",
                                         "subscribe(presence sip:101@example.nimbo)",
                                         "subscribe(dialog sip:102@example.nimbo)",
                                         "subscribe(dialog sip:103@example.nimbo)", "closeWaitOverlay"));
    EXPECT_FALSE(settings().isChangingTransport());
    EXPECT_EQ(clock_.pendingCount(), 0u);
}

TEST_F(TransportChangeTest, BackAndForthWithAnEnteredProxyAndTcpTwice) {
    settings();
    // Stands for a proxy the user entered, which must come back unmarked when the transport
    // returns to UDP.
    account_->at(config_path::proxies) = Proxies{"sip:10.0.0.1:5070"};
    const auto change = [&](const std::string& transport) {
        settings().setTransport(transport);
        // Three pauses of two seconds separate the four steps, so 6 s completes a change and the
        // next one is not ignored.
        clock_.advance(6s);
        return documentProxies();
    };
    EXPECT_EQ(change("TCP"), Proxies{"sip:10.0.0.1:5070;transport=tcp"});
    EXPECT_EQ(change("TCP"), Proxies{"sip:10.0.0.1:5070;transport=tcp"});
    EXPECT_EQ(change("UDP"), Proxies{"sip:10.0.0.1:5070"});
}

TEST_F(TransportChangeTest, AnOrdinaryUserResubscribesOnlyTheStoredLists) {
    settings().setTransport("TCP");
    // The first step has already run inside setTransport, so its two calls are dropped here. This
    // user has no stored lists, hence no subscribe call is expected below.
    calls.calls.clear();
    clock_.advance(6s);
    EXPECT_THAT(calls.calls, ElementsAre("setRegistration(false)", "modifyAccountConfig", "closeWaitOverlay"));
}

TEST_F(TransportChangeTest, ASecondChangeWhileOneRunsIsIgnored) {
    settings().setTransport("TCP");
    // At 1 s the change is still waiting for its second step.
    clock_.advance(1s);
    settings().setTransport("UDP");
    EXPECT_THAT(logLines, ElementsAre("info: settings: a transport change is under way; \"UDP\" is ignored"));
    clock_.advance(10s);
    // The refused request is dropped and not queued: long after the first change has ended, the
    // transport is still TCP.
    EXPECT_EQ(settings().transport(), "TCP");
    EXPECT_EQ(std::count(calls.calls.begin(), calls.calls.end(), "clearBuddies"), 1);
    // Once it has ended, the next change runs.
    settings().setTransport("UDP");
    clock_.advance(6s);
    EXPECT_EQ(settings().transport(), "UDP");
}

TEST_F(TransportChangeTest, AFailedStepEndsTheChangeClosesTheOverlayAndIsLogged) {
    calls.failing = {"setRegistration"};
    settings().setTransport("TCP");
    clock_.advance(2s);
    // The failing call is not recorded itself. The overlay is closed all the same, or the user
    // would be left behind it.
    EXPECT_THAT(calls.calls, ElementsAre("showTransportChangeOverlay", "clearBuddies",
                                         "closeWaitOverlay"));
    EXPECT_THAT(logLines, ElementsAre("error: settings: changing the transport failed: setRegistration: no engine"));
    EXPECT_FALSE(settings().isChangingTransport());
    clock_.advance(10s);
    // The transport and the proxies are written in the third step, so a failure in the second
    // leaves both as they were.
    EXPECT_EQ(settings().transport(), "UDP");
    EXPECT_THAT(documentProxies(), IsEmpty());
}

TEST_F(TransportChangeTest, DestroyingSettingsCancelsTheStepsLeft) {
    settings().setTransport("TCP");
    settings_.reset();
    clock_.advance(10s);
    // Only the two calls of the first step remain; a step run later would reach into a destroyed
    // Settings.
    EXPECT_EQ(calls.calls.size(), 2u);
}

}  // namespace
}  // namespace corvala
