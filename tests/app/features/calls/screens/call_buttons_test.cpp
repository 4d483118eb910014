/*
 * Tests the round call and hang-up icons beside the number field and the small call button used in
 * rows. The fixture sets the call list, the ringing flag and the typed number as separate pieces
 * of state, and the tests then press a button and compare the recorded requests, the remaining
 * number and any open alert. The call icon answers, dials or shows an alert depending on that
 * state, so each test has to set all the pieces it relies on.
 */
#include "app/features/calls/screens/call_buttons.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "app/features/calls/state/calls.h"
#include "app/features/calls/state/dial_field.h"
#include "app/features/calls/state/outgoing_call.h"
#include "app/features/contacts/state/directory.h"
#include "app/services/sip/sip_state.h"
#include "platform/overlays/alert_host.h"
#include "tests/support/mid_flight.h"
#include "tests/support/recorded_log.h"
#include "tests/support/screen_fixture.h"

namespace corvala {
namespace {

using enum telvox::PjsipInvState;

// The same widget class serves as both icons, and the constructor's flag decides which: true for
// call, false for hang-up.
class CallButtonsTest : public ::testing::Test {
protected:
    CallButtonsTest() {
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        call = new CallControlIcon(screen.scope(), true);
        hangUp = new CallControlIcon(screen.scope(), false);
        column->addWidget(call);
        column->addWidget(hangUp);
        // The alert host is installed on the mounted page, and alertsOpen finds it again starting
        // from the call icon, which is a child of that page.
        platform::overlays::AlertHost::install(screen.mount(page, QSize(200, 200)));
    }

    // The calls as the call rules list them, in this order.
    void setCalls(const std::vector<CallState>& calls) {
        // The list is replaced, not extended, and is written after the records, so whoever reacts
        // to the list finds each record ready. The first entry is the call that the tests mean by
        // the first active call.
        std::vector<int> ids;
        for (const CallState& state : calls) {
            ids.push_back(state.callId);
            screen.scope().set(callStateProvider(state.callId), state);
        }
        screen.scope().set(callIdsProvider, ids);
    }
    void type(const std::string& number) { screen.scope().set(dialNumberProvider, number); }
    // The flag is set by hand and is not derived from setCalls, so a test that lists a ringing
    // call must also raise it.
    void ring(bool ringing) { screen.scope().set(isOneIncoming, ringing); }
    std::vector<std::string>& journal() { return screen.calls.calls; }
    std::size_t alertsOpen() { return platform::overlays::AlertHost::of(call)->openAlerts().size(); }

    // Declared before the screen, so it is in place while the screen is built and outlives it.
    test_support::RecordedLog log;
    test_support::ScreenFixture screen;
    CallControlIcon* call = nullptr;
    CallControlIcon* hangUp = nullptr;
};

TEST_F(CallButtonsTest, EnabledStateAndTooltipFollowTheRingingCallTheNumberAndTheActiveCalls) {
    struct Case {
        const char* situation;
        bool ringing;
        std::string number;
        std::vector<CallState> calls;
        bool callEnabled;
        QString callTip;
        bool hangUpEnabled;
    };
    const CallState talking{.callId = 1, .callType = CallType::out, .state = pjsipInvStateConfirmed};
    const CallState incoming{.callId = 2, .callType = CallType::inc, .state = pjsipInvStateEarly};
    // The third row has both a ringing call and a typed number, and the tooltip offers to answer.
    // The last row shows that a call in conversation enables hang-up but gives the call icon
    // nothing to do.
    const std::vector<Case> cases = {
        {"idle", false, "", {}, false, "Make call", false},
        {"a number typed", false, "201", {}, true, "Make call to 201", false},
        {"a ringing call wins over the number", true, "201", {incoming}, true, "Answer first active call", true},
        {"in a call, nothing typed", false, "", {talking}, false, "Make call", true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.situation);
        setCalls(test.calls);
        ring(test.ringing);
        type(test.number);
        EXPECT_EQ(call->isEnabled(), test.callEnabled);
        EXPECT_TRUE(call->toolTip().contains(test.callTip)) << call->toolTip().toStdString();
        EXPECT_EQ(hangUp->isEnabled(), test.hangUpEnabled);
        EXPECT_EQ(hangUp->toolTip(), "Hangup first active call");
    }
    // Without a focus policy a click leaves the keyboard focus where it was, for instance in a
    // number field.
    EXPECT_EQ(call->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(hangUp->focusPolicy(), Qt::NoFocus);
}

TEST_F(CallButtonsTest, TheTooltipFollowsEveryKeyTypedAndShowsMarkupAsText) {
    for (const std::string number : {"2", "20", "201", "<b>1</b>"}) {
        type(number);
        // The tooltip must hold the escaped form, for example &lt;b&gt;1&lt;/b&gt;, because Qt
        // would otherwise read the typed tags as formatting.
        EXPECT_TRUE(call->toolTip().contains(QString::fromStdString("Make call to " + number).toHtmlEscaped()))
            << call->toolTip().toStdString();
    }
}

TEST_F(CallButtonsTest, HangUpEndsEveryActiveCallInListOrder) {
    // Call 7 is already disconnected and is passed over, so the requests are for 4 and 9, in that
    // order and with no regard to whether the call was answered.
    setCalls({{.callId = 4, .state = pjsipInvStateConfirmed},
              {.callId = 7, .state = pjsipInvStateDisconnected},
              {.callId = 9, .callType = CallType::inc, .state = pjsipInvStateEarly}});
    QTest::mouseClick(hangUp, Qt::LeftButton);
    EXPECT_EQ(journal(), (std::vector<std::string>{"hangupCall(4)", "hangupCall(9)"}));
}

// Whatever the first call is, the typed number is neither dialled nor cleared while something
// rings.
TEST_F(CallButtonsTest, TheCallButtonAnswersOnlyARingingIncomingCallListedFirstAndKeepsTheNumber) {
    struct Case {
        const char* situation;
        CallState first;
        std::vector<std::string> journal;
    };
    const std::vector<Case> cases = {
        {"ringing", {.callId = 3, .callType = CallType::inc, .state = pjsipInvStateEarly}, {"answerCall(3)"}},
        {"connecting", {.callId = 3, .callType = CallType::inc, .state = pjsipInvStateConnecting}, {"answerCall(3)"}},
        {"an outgoing call first", {.callId = 3, .callType = CallType::out, .state = pjsipInvStateEarly}, {}},
        {"a call in conversation first", {.callId = 3, .callType = CallType::inc, .state = pjsipInvStateConfirmed}, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.situation);
        journal().clear();
        // Call 8 rings in each row but stands second, and it is not answered even when the first
        // call cannot be.
        setCalls({test.first, {.callId = 8, .callType = CallType::inc, .state = pjsipInvStateEarly}});
        ring(true);
        type("201");
        QTest::mouseClick(call, Qt::LeftButton);
        EXPECT_EQ(journal(), test.journal);
        EXPECT_EQ(screen.scope().read(dialNumberProvider), "201");
    }
}

TEST_F(CallButtonsTest, ACallDialsTheDirectoryMatchAndEmptiesTheNumber) {
    // The pin equals the number typed below, which is how the entry is matched. The id 12 found
    // later in the outgoing details proves that they came from this contact.
    Contact anna{.id = 12, .displayName = "Anna", .pin = 201, .domainName = "example.test"};
    screen.scope().set(persistentContactsProvider, sharedList<Contact>({anna}));
    type("201");
    QTest::mouseClick(call, Qt::LeftButton);
    EXPECT_EQ(journal(), (std::vector<std::string>{"makeCall(sip:201@example.test)"}));
    const auto details = screen.scope().read(outgoingCallDetailsProvider);
    ASSERT_TRUE(details);
    EXPECT_EQ(details->contact.id, 12);
    // Dialling empties the number, unlike answering in the test above.
    EXPECT_EQ(screen.scope().read(dialNumberProvider), "");
    EXPECT_EQ(alertsOpen(), 0u);
}

// Two quick presses of the call button before the engine reports the call.
TEST_F(CallButtonsTest, TwoQuickPressesPlaceOneCall) {
    // The row's open step types the number and press clicks twice with no event loop turn of its
    // own between. once then demands exactly one makeCall, so a second request or none at all both
    // fail.
    const std::vector<test_support::MidFlightRow> rows = {
        {.name = "place a call",
         .open = [this] { type("201"); },
         .twice = test_support::PressedTwice{
             .press =
                 [this] {
                     QTest::mouseClick(call, Qt::LeftButton);
                     QTest::mouseClick(call, Qt::LeftButton);
                 },
             .once = [this] { return journal() == std::vector<std::string>{"makeCall(sip:201@example.test)"}; }}},
    };
    test_support::runMidFlight(rows, log.lines);
}

TEST_F(CallButtonsTest, AnEmptyNumberShowsTheInfoAlertAndDialsNothing) {
    call->click();  // disabled: no press
    EXPECT_EQ(journal(), std::vector<std::string>{});
    // Enabling the icon by hand lets the press reach the handler with an empty number, which the
    // disabled state otherwise prevents.
    call->setEnabled(true);
    call->click();
    EXPECT_TRUE(journal().empty());
    ASSERT_EQ(alertsOpen(), 1u);
    const auto labels = platform::overlays::AlertHost::of(call)->openAlerts().front().card()->findChildren<QLabel*>();
    // One label means that the alert has a title and no message text below it.
    ASSERT_EQ(labels.size(), 1u) << "the title alone";
    EXPECT_TRUE(labels.front()->text().contains("Number cannot be empty"));
}

// A call in the calling, early or connecting state holds the button back, while a call in
// conversation lets it dial.
TEST_F(CallButtonsTest, MakeCallButtonWaitsWhileACallIsSetUpOrRingsAndDialsWithPlainDetails) {
    CallDetails party = CallDetails::unknown("305", "example.test");
    party.forTransfer = true;
    party.communicationId = "c-1";
    // The details come from a callable that returns the current value of party, which must outlive
    // the button because it is captured by reference.
    auto* row = new MakeCallButton(screen.scope(), 32, 32, [&] { return party; }, screen.window());
    // The button is added to a window that is already shown, and Qt does not show such a late
    // child by itself.
    row->show();
    struct Case {
        telvox::PjsipInvState other;
        bool dials;
    };
    for (const Case test : {Case{pjsipInvStateCalling, false}, Case{pjsipInvStateEarly, false},
                            Case{pjsipInvStateConnecting, false}, Case{pjsipInvStateConfirmed, true}}) {
        SCOPED_TRACE(static_cast<int>(test.other));
        journal().clear();
        setCalls({{.callId = 1, .state = test.other}});
        row->click();
        EXPECT_EQ(journal().size(), test.dials ? 1u : 0u);
    }
    // The journal is cleared in each round, so this is the request of the last one, the confirmed
    // case.
    EXPECT_EQ(journal(), (std::vector<std::string>{"makeCall(sip:305@example.test)"}));
    // The contact and number are carried over, but forTransfer and communicationId set above are
    // dropped, so an ordinary call does not inherit them.
    EXPECT_EQ(screen.scope().read(outgoingCallDetailsProvider),
              (CallDetails{.contact = party.contact, .number = party.number}));
    EXPECT_EQ(row->size(), QSize(32, 32));
}

// The history is the PBX's: a row dials its number in the domain, or nothing.
TEST_F(CallButtonsTest, AHistoryRowDialsOnlyANumberOfTheDomain) {
    CallDetails party;
    auto* row = new MakeCallButton(screen.scope(), 32, 32, [&] { return party; }, screen.window());
    row->show();
    // A full address in the domain is dialled as it stands, without adding the domain twice.
    // Another host, or a parameter behind the number, ends in no request.
    const struct {
        const char* number;
        std::vector<std::string> calls;
    } cases[] = {
        {"sip:305@example.test", {"makeCall(sip:305@example.test)"}},
        {"305@other.example", {}},
        {"305@127.0.0.1:5099?X-Injected=yes", {}},
        {"305;maddr=127.0.0.1", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        journal().clear();
        // Cleared in each round, because details left by the first row would make the later ones
        // seem to have dialled.
        screen.scope().set(outgoingCallDetailsProvider, std::nullopt);
        // The button was built once, and its callable reads party at the press, so assigning a new
        // value here is enough.
        party = CallDetails::unknown(c.number, "example.test");
        row->click();
        EXPECT_EQ(journal(), c.calls);
        EXPECT_EQ(screen.scope().read(outgoingCallDetailsProvider).has_value(), !c.calls.empty());
    }
}

}  // namespace
}  // namespace corvala
