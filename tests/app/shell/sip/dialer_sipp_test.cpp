// The dialer's keypad and recent calls over real calls.
#include <QTest>
#include <regex>

#include "app/features/calls/screens/call_buttons.h"
#include "app/features/calls/state/dial_field.h"
#include "app/features/calls/state/outgoing_call.h"
#include "app/features/home/screens/dial/dialer.h"
#include "app/features/home/screens/dial/last_entries_display.h"
#include "app/features/home/screens/dial/number_button.h"
#include "app/features/home/screens/dial/recents_shown.h"
#include "tests/app/shell/sip/sip_screen_fixture.h"

namespace corvala {
namespace {

using enum telvox::PjsipInvState;
using test_support::waitUntil;

// Runs the dialer over real calls, once with its keypad and once with its list of recent calls.
// The constructor mounts one Dialer over the fixture's scope, and the tests set providers in that
// scope and click the dialer's own widgets. Each test has its far end answering before it dials,
// waits for the confirmed state, and closes with hangUpAndFinish.
class DialerThroughSipp : public SipScreenFixture {
protected:
    DialerThroughSipp() {
        // Set before the dialer is built, so that it starts with the keypad already asked for.
        scope().set(dialpadVisibilityProvider, true);
        dialer = new Dialer(scope());
        mount(dialer, QSize(test_support::mainColumnWidth, 275));
    }

    // Ends the first call and waits for the far end's scenario to finish.
    void hangUpAndFinish(int callId, test_support::Sipp& farEnd) {
        scope().read(callControlPortProvider)->hangupCall(callId);
        EXPECT_TRUE(farEnd.passed()) << farEnd.output();
    }

    Dialer* dialer = nullptr;
};

TEST_F(DialerThroughSipp, KeypadDigitsReachTheFarEndAsRtpEvents) {
    auto farEnd = answeringAs("201");
    scope().set(dialNumberProvider, std::string("201"));
    QTest::mouseClick(&dialer->callButton(), Qt::LeftButton);
    const auto id = firstCall();
    ASSERT_TRUE(id);
    ASSERT_TRUE(waitUntil([&] { return stateOf(*id) == pjsipInvStateConfirmed; }));
    // Each key once the last digit has been heard: the core drops a digit sent
    // while the one before is still being played out.
    std::string sent;
    // These are key positions, not digits: 1 and 2 stand for themselves, but 12 is the # key. The
    // expected string grows from "1" to "12" to "12#".
    for (const int index : {1, 2, 12}) {
        QTest::mouseClick(&dialer->key(index), Qt::LeftButton);
        sent += numberToValue(index).toStdString();
        // Compares the whole string, so a digit that is lost, doubled or out of order makes the
        // wait fail.
        ASSERT_TRUE(media.waitFor([&](const test_support::RtpSink::Heard& heard) { return heard.digits == sent; }))
            << "heard: " << media.heard().digits;
    }
    EXPECT_EQ(media.heard().digits, "12#");
    // Dialling emptied the field, or it would now read "20112#". Keys pressed during a call are
    // written to it as well as sent.
    EXPECT_EQ(scope().read(dialNumberProvider), "12#");
    hangUpAndFinish(*id, *farEnd);
}

TEST_F(DialerThroughSipp, ARecentCallsRowDialsThePartyAgain) {
    auto farEnd = answeringAs("202");
    // The list holds this one call, so the front row below is the one for 202.
    scope().set(lastCallDetailsProvider,
                std::vector<DialledCall>{{{}, CallDetails::unknown("202", domain)}});
    dialer->recentsPanelControl();
    ASSERT_TRUE(waitUntil([&] { return scope().read(recentsShownProvider); }));
    QTest::mouseClick(dialer->recentsPanel().rows().front(), Qt::LeftButton);
    const auto id = firstCall();
    ASSERT_TRUE(id);
    ASSERT_TRUE(waitUntil([&] { return stateOf(*id) == pjsipInvStateConfirmed; }));
    hangUpAndFinish(*id, *farEnd);
    // The dial field was never filled in this test, so the 202 in the INVITE comes from the row.
    EXPECT_TRUE(std::regex_search(farEnd->messages(), std::regex("INVITE sip:202@127\\.0\\.0\\.1[;: ]")))
        << farEnd->messages();
}

}  // namespace
}  // namespace corvala
