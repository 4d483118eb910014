// The operator panel's strip over a hub state the tests set, with the fake
// call-control port.
#include "app/features/operator/screens/operator_control.h"
#include "app/ui/components/elided_label.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QGraphicsOpacityEffect>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QVariantAnimation>

#include "app/features/calls/screens/transfer_input_field.h"
#include "app/features/calls/state/calls.h"
#include "app/features/calls/state/operator_calls.h"
#include "app/features/calls/state/transfer.h"
#include "app/features/operator/screens/blinking_label.h"
#include "app/features/operator/screens/call_theme_column.h"
#include "app/features/operator/screens/operator_panel_state.h"
#include "app/session/account/endpoint.h"
#include "app/ui/styles/design.h"
#include "platform/overlays/context_menu_host.h"
#include "tests/peers/fake_pbx_peer.h"
#include "tests/support/error_log.h"
#include "tests/support/event_loop.h"
#include "tests/support/pbx_sign_in.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/suite_pbx.h"

namespace corvala {
namespace {

using enum telvox::PjsipInvState;
using test_support::ScreenFixture;
using test_support::SignedIn;
using Journal = std::vector<std::string>;

// The distribution call and the call that a transfer consults have different ids, so the journal
// shows which one was acted on: hangupCall(3) or hangupCall(9).
constexpr int acdId = 3;
constexpr int consultationId = 9;

// The fixture makes the panel's state provider watch this cell, so a write to it reaches the panel
// the way a change in the hub would.
const auto testAppState = platform::state::cell(AppState{}, {.name = "testAppState"});

std::optional<AppPresence> presenceOf(const char* word) {
    if (!word) return std::nullopt;
    // Status and activity are the same for every word, so a difference between two cases can only
    // come from the word itself.
    return AppPresence{.statusText = word,
                       .status = telvox::PjsuaBuddyStatus::pjsuaBuddyStatusOnline,
                       .activity = telvox::PjrpidActivity::pjrpidActivityUnknown};
}

CallState acdCall(telvox::PjsipInvState state, std::optional<std::string> greeting = std::nullopt) {
    // The id is fixed, so each call built here replaces the state of the same call 3, whose caller
    // the fixture has already named.
    return {.callId = acdId, .callType = CallType::inc, .state = state, .isAcd = true, .greeting = std::move(greeting)};
}

// Each test gets its own screen with an OperatorControl on it, while the PBX is shared by the
// suite. setHub() feeds the panel a state, the panel rebuilds its look and buttons from it, and a
// click ends up as text in the port's journal or as a change in the scope's providers. Only the
// test of the theme column signs in to the PBX; the others work from the scope and the port alone.
class OperatorControlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pbx_ = test_support::startSuitePbx(); }
    static void TearDownTestSuite() { test_support::stopSuitePbx(pbx_); }

    OperatorControlTest() {
        // The screen member is already built when this body runs, so the scope exists. The
        // caller's details are set before the panel is created, and a test that wants another
        // caller overwrites them.
        CallDetails anna = CallDetails::unknown("300", "example.test");
        anna.contact.contactType = ContactType::domain;
        anna.contact.displayName = "Anna Petrova";
        scope().set(callDetailsProvider(acdId), anna);
        panel = new OperatorControl(scope());
        // The host around the panel is there for the strip's right-click menu.
        screen.mount(new platform::overlays::ContextMenuHost(panel), QSize(test_support::mainColumnWidth, 260));
    }

    platform::state::Scope& scope() { return screen.scope(); }
    // The port's calls as text in the order they were made. It keeps growing, so tests clear it
    // just before the step they check.
    Journal& journal() { return screen.calls.calls; }

    // The hub's state with that word, readiness and distribution call.
    void setHub(const char* word, bool ready = false, std::optional<CallState> call = std::nullopt,
                int second = 0) {
        // The call's own state goes in first, because the hub state below carries only its id and
        // the panel would otherwise look up a call that is not yet described.
        if (call) scope().set(callStateProvider(call->callId), *call);
        // The whole state is replaced, so an argument left out goes back to its default:
        // setHub("Online", true) also removes the call and sets the clock to 0.
        scope().set(testAppState, AppState{.readyForCalls = ready,
                                           .currentStateSecond = second,
                                           .currentAcdCall = call ? std::optional(call->callId) : std::nullopt,
                                           .appPresence = presenceOf(word)});
    }

    QStringList buttonTexts() const {
        QStringList texts;
        // The order is that of the panel, so the tests can use the same index for a text and for
        // the button to click.
        for (auto* button : panel->buttons()) texts << button->text();
        return texts;
    }

    // The menu a right click on the strip opens, or null.
    QMenu* rightClick() {
        QWidget* strip = panel->strip();
        // The event carries the point twice, in the strip's own coordinates and on the screen.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), strip->mapToGlobal(QPoint(5, 5)));
        // sendEvent() delivers at once, so a menu opened in response is already the active popup
        // on the next line. Without a popup the cast gives null.
        QApplication::sendEvent(strip, &event);
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }

    static QStringList entriesOf(QMenu* menu) {
        QStringList entries;
        // The menu must not be null, so tests assert that first. A separator would show up as an
        // empty text.
        for (auto* action : menu->actions()) entries << action->text();
        return entries;
    }

    static peers::FakePbx* pbx_;
    // The override is given when the screen is built, before the constructor creates the panel, so
    // the panel never follows another source.
    ScreenFixture screen{SignedIn::callOperator, "en",
                         {panelAppStateProvider.overrideWith(
                             [](platform::state::Ref& ref) { return ref.watch(testAppState); })}};
    OperatorControl* panel = nullptr;
};

peers::FakePbx* OperatorControlTest::pbx_ = nullptr;

TEST_F(OperatorControlTest, TheStateTableGivesIconTextAndButtons) {
    struct Case {
        const char* word;
        bool ready;
        std::optional<CallState> call;
        // The file name without its folder and ending: "clock" is checked as
        // assets/ovt/x16x16/clock.svg.
        const char* icon;
        QString text;
        QStringList buttons;
    };
    const QString waiting = "Awaiting for ACD call";
    const QStringList breakOnly{"Break"};
    const auto ringing = acdCall(pjsipInvStateEarly);
    const auto talking = acdCall(pjsipInvStateConfirmed);
    // Words are matched exactly. Not ready and "Online" asks the operator to get ready, while
    // "online" falls to the waiting row, as "OP_BREAK" does beside "op_break". Readiness changes
    // the row for no presence, "Online" and "op_away". An alerting or connected word without a
    // call also shows the waiting row. The cases run one after another on the same panel, so each
    // also covers the change from the one before.
    const std::vector<Case> cases{
        {nullptr, true, {}, "clock", waiting, breakOnly},
        {"Online", true, {}, "clock", waiting, breakOnly},
        // Not ready yet (the card has not loaded): no queue call can come.
        {nullptr, false, {}, "message_attention", "Awaiting for operator", {"Ready for accept calls"}},
        {"Online", false, {}, "message_attention", "Awaiting for operator", {"Ready for accept calls"}},
        {"op_talking", false, {}, "clock", waiting, breakOnly},
        {"op_outbound", false, {}, "clock", waiting, breakOnly},
        {"busy", false, {}, "clock", waiting, breakOnly},
        {"away", false, {}, "clock", waiting, breakOnly},
        {"Offline", false, {}, "clock", waiting, breakOnly},
        {"online", false, {}, "clock", waiting, breakOnly},
        {"OP_BREAK", false, {}, "clock", waiting, breakOnly},
        {"op_alerting", false, {}, "clock", waiting, breakOnly},
        {"op_connected", false, {}, "clock", waiting, breakOnly},
        {"op_break", false, {}, "call_pause_rounded", "Break", {"End"}},
        {"op_away", true, {}, "status_away", "Away", {}},
        {"op_away", false, {}, "message_attention", "Awaiting for operator", {"Ready for accept calls"}},
        {"op_alerting", true, ringing, "history_incoming", "Anna Petrova", {"Accept call", "Decline call"}},
        {"op_connected", true, talking, "micro", "Anna Petrova", {"Transfer", "Stop call"}},
        {"op_aftercall", true, {}, "status_op_aftercall", "After Call Work", {"End", "Break"}},
    };
    // Beside the details panel the column is 16 px narrower.
    for (const int width : {test_support::mainColumnWidth, test_support::columnBesideDetailsWidth}) {
        screen.window()->setFixedWidth(width);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (c.word ? c.word : "no presence") << " at " << width << " px");
            setHub(c.word, c.ready, c.call);
            EXPECT_EQ(panel->look().icon.path(), QString("assets/ovt/x16x16/%1.svg").arg(c.icon));
            EXPECT_EQ(panel->look().text, c.text);
            EXPECT_EQ(buttonTexts(), c.buttons);
            if (c.buttons.size() == 1) {
                // The width settles only after the layout has run, so it is waited for instead of
                // read at once.
                EXPECT_TRUE(QTest::qWaitFor(
                    [&] { return panel->buttons().front()->width() == OperatorControl::singleButtonWidth; }))
                    << panel->buttons().front()->width();
            }
            if (c.buttons.size() == 2) {
                EXPECT_TRUE(QTest::qWaitFor([&] {
                    // Visibility is part of the condition because two buttons not yet laid out
                    // could have equal widths by chance.
                    return panel->buttons()[0]->isVisible() &&
                           panel->buttons()[0]->width() == panel->buttons()[1]->width();
                }));
                // The first of a pair is the filled button and the second the outlined one, so the
                // main step stands out.
                EXPECT_FALSE(panel->buttons()[0]->property("outlined").toBool());
                EXPECT_TRUE(panel->buttons()[1]->property("outlined").toBool());
            }
            for (auto* button : panel->buttons()) {
                auto* effect = qobject_cast<QGraphicsOpacityEffect*>(button->graphicsEffect());
                // A button without an effect counts as fully opaque. Only the one for getting
                // ready is dimmed to 0.7.
                EXPECT_EQ(effect ? effect->opacity() : 1.0, button->text() == "Ready for accept calls" ? 0.7 : 1.0);
            }
        }
    }
}

TEST_F(OperatorControlTest, AnUnknownCallerIsNamedByTheNumber) {
    // This replaces the named caller from the constructor with one known by number alone.
    scope().set(callDetailsProvider(acdId), CallDetails::unknown("+74950001122"));
    setHub("op_alerting", true, acdCall(pjsipInvStateEarly));
    EXPECT_EQ(panel->look().text, "+74950001122");
}

TEST_F(OperatorControlTest, ALongCallersNameIsCutWithAnEllipsisAndThePanelKeepsToTheColumn) {
    CallDetails caller = CallDetails::unknown("301", "example.test");
    caller.contact.contactType = ContactType::domain;
    caller.contact.displayName = "Maximilian Alexander Konstantinopolsky-Wolkenstein Habsburgs";
    scope().set(callDetailsProvider(acdId), caller);
    setHub("op_connected", true, acdCall(pjsipInvStateConfirmed));
    // The label is cut to the width it is given, so the layout has to run before the shown text is
    // read.
    QApplication::processEvents();
    const components::ElidedLabel* state = nullptr;
    for (const auto* label : panel->findChildren<components::ElidedLabel*>()) {
        // The panel may hold several such labels. text() keeps the full name, which finds the
        // right one, while shownText() is what was cut to fit.
        if (label->text() == panel->look().text) state = label;
    }
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->shownText().endsWith(QStringLiteral("…"))) << state->shownText().toStdString();
    // A long name must not raise the panel's minimum width, or it would push the column wider than
    // its place.
    EXPECT_LE(panel->minimumSizeHint().width(), test_support::mainColumnWidth);
    EXPECT_EQ(panel->width(), panel->window()->width()) << "not wider than its window";
}

TEST_F(OperatorControlTest, EachButtonAsksThePortForItsStep) {
    struct Case {
        const char* word;
        bool ready;
        std::optional<CallState> call;
        int button;
        Journal sent;
    };
    // Without a presence the word sent is none, for Break as well as for getting ready. Getting
    // ready by hand sends two steps in order, readiness first and then the presence. Declining a
    // ringing call and stopping a talking one are the same request, hangupCall(3).
    const std::vector<Case> cases{
        {"Online", true, {}, 0, {"updatePresence(op_break)"}},
        {nullptr, true, {}, 0, {"updatePresence(none)"}},
        // Not ready, as before the card loaded: the operator can get ready by hand.
        {nullptr, false, {}, 0, {"readyToRecieveCalls(true)", "updatePresence(none)"}},
        {"op_break", false, {}, 0, {"updatePresence(Online)"}},
        {"op_away", false, {}, 0, {"readyToRecieveCalls(true)", "updatePresence(Online)"}},
        {"op_alerting", true, acdCall(pjsipInvStateEarly), 0, {"answerCall(3)"}},
        {"op_alerting", true, acdCall(pjsipInvStateEarly), 1, {"hangupCall(3)"}},
        {"op_connected", true, acdCall(pjsipInvStateConfirmed), 1, {"hangupCall(3)"}},
        {"op_aftercall", true, {}, 0, {"updatePresence(Online)"}},
        {"op_aftercall", true, {}, 1, {"updatePresence(op_break)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.word ? c.word : "no presence") + " button " + std::to_string(c.button));
        setHub(c.word, c.ready, c.call);
        // The journal is emptied after the hub is set, so only the click's own calls are compared.
        journal().clear();
        QTest::mouseClick(panel->buttons().at(static_cast<std::size_t>(c.button)), Qt::LeftButton);
        EXPECT_EQ(journal(), c.sent);
    }
}

TEST_F(OperatorControlTest, TheTransferButtonEntersTransferModeAndLeavesAnAttendedOneWithItsConsultationEnded) {
    setHub("op_connected", true, acdCall(pjsipInvStateConfirmed));
    journal().clear();
    QTest::mouseClick(panel->buttons().at(0), Qt::LeftButton);
    EXPECT_TRUE(journal().empty()) << "entering transfer mode sends nothing";
    EXPECT_TRUE(scope().read(callStateProvider(acdId)).isTransferring);
    ASSERT_NE(panel->transferField(), nullptr);
    EXPECT_EQ(buttonTexts(), (QStringList{"Stop transfer", "Stop call"}));

    // An attended transfer of this call: held, consulting call 9.
    auto held = scope().read(callStateProvider(acdId));
    held.hold = true;
    scope().set(callStateProvider(acdId), held);
    scope().set(transferTypeProvider, TransferType::attended);
    // The button names the conference only when the transferring call is the panel's own. The next
    // test sets the same providers for another call and keeps "Stop transfer".
    scope().set(transferringCallProvider, std::optional(acdId));
    scope().set(transferDestinationCallProvider, std::optional(consultationId));
    EXPECT_EQ(buttonTexts(), (QStringList{"Cancel conference", "Stop call"}));
    EXPECT_EQ(panel->buttons().at(0)->font().pixelSize(), 13);

    QTest::mouseClick(panel->buttons().at(0), Qt::LeftButton);
    // The consultation, call 9, is hung up before call 3 is re-invited, and the caller's hold flag
    // is off afterwards.
    EXPECT_EQ(journal(), (Journal{"hangupCall(9)", "reinvite(3, 1)"}));
    const CallState after = scope().read(callStateProvider(acdId));
    EXPECT_FALSE(after.isTransferring);
    EXPECT_FALSE(after.hold);
    EXPECT_EQ(scope().read(transferringCallProvider), std::nullopt) << "the ended consultation left no handles";
    EXPECT_EQ(scope().read(transferDestinationCallProvider), std::nullopt);
    // Leaving transfer mode takes the input field away and brings the first label back, so the
    // panel is as it was before the first click.
    EXPECT_EQ(panel->transferField(), nullptr);
    EXPECT_EQ(buttonTexts(), (QStringList{"Transfer", "Stop call"}));
}

TEST_F(OperatorControlTest, TheTransferButtonLeavesAnotherCallsConsultationRunning) {
    setHub("op_connected", true, acdCall(pjsipInvStateConfirmed));
    QTest::mouseClick(panel->buttons().at(0), Qt::LeftButton);
    constexpr int otherCall = 5;
    scope().set(transferTypeProvider, TransferType::attended);
    // Call 5 owns the consultation, although the panel's call 3 is in transfer mode too.
    scope().set(transferringCallProvider, std::optional(otherCall));
    scope().set(transferDestinationCallProvider, std::optional(consultationId));
    EXPECT_EQ(buttonTexts(), (QStringList{"Stop transfer", "Stop call"}));

    journal().clear();
    QTest::mouseClick(panel->buttons().at(0), Qt::LeftButton);
    // Only call 3 leaves transfer mode. Hanging up call 9 here would break the transfer of call 5,
    // so nothing is sent and both handles stay.
    EXPECT_TRUE(journal().empty());
    EXPECT_FALSE(scope().read(callStateProvider(acdId)).isTransferring);
    EXPECT_EQ(scope().read(transferringCallProvider), otherCall);
    EXPECT_EQ(scope().read(transferDestinationCallProvider), consultationId);
}

TEST_F(OperatorControlTest, TheMenuOpensOnlyForACallInConversationAndLacksTransferWhileATransferRuns) {
    setHub("Online", true);
    EXPECT_EQ(rightClick(), nullptr) << "no distribution call";
    setHub("op_alerting", true, acdCall(pjsipInvStateEarly));
    EXPECT_EQ(rightClick(), nullptr) << "ringing";
    // The hub still names the call after its end, so it is the call's state, not its absence, that
    // keeps the menu shut.
    setHub("op_aftercall", true, acdCall(pjsipInvStateDisconnected));
    EXPECT_EQ(rightClick(), nullptr) << "ended";

    setHub("op_connected", true, acdCall(pjsipInvStateConfirmed));
    QMenu* menu = rightClick();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(entriesOf(menu), (QStringList{"Turn on REC", "Start transfer"}));
    journal().clear();
    menu->actions().at(0)->trigger();
    // The action is given a turn of the event loop to finish before its effects are read.
    QTest::qWait(0);
    EXPECT_EQ(journal(), (Journal{"startRecord(3)"}));
    EXPECT_TRUE(scope().read(callStateProvider(acdId)).isRecording);

    // Call 7 is not the panel's call, yet its transfer is enough to remove the entry. The first
    // entry now reads "Turn off REC" because the recording started above is still running.
    scope().set(transferringCallProvider, std::optional(7));
    menu = rightClick();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(entriesOf(menu), (QStringList{"Turn off REC"}));
}

TEST_F(OperatorControlTest, ACallTheCoreNoLongerKnowsStopsTheActionAndIsLogged) {
    setHub("op_connected", true, acdCall(pjsipInvStateConfirmed));
    // The port will no longer recognise call 3, while the scope still describes it as confirmed,
    // so the menu opens as usual.
    screen.port().unknownCalls = {acdId};
    QMenu* menu = rightClick();
    ASSERT_NE(menu, nullptr);
    journal().clear();
    // Created just before the action, so that the single expected message is the action's own.
    ErrorLog errors;
    menu->actions().at(0)->trigger();
    QTest::qWait(0);
    EXPECT_TRUE(journal().empty());
    // The flag stays off because the recording never began, so the menu would not offer to stop
    // it.
    EXPECT_FALSE(scope().read(callStateProvider(acdId)).isRecording);
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_NE(errors.messages[0].find("Expected non-null value."), std::string::npos) << errors.messages[0];
}

TEST_F(OperatorControlTest, TheGreetingOfARingingCallBlinksAsPlainTextAndStopsOnGrey) {
    setHub("op_alerting", true, acdCall(pjsipInvStateEarly));
    EXPECT_EQ(panel->greeting(), nullptr) << "an INVITE without a greeting";

    setHub("op_alerting", true, acdCall(pjsipInvStateEarly, "<b>x</b>"));
    BlinkingLabel* greeting = panel->greeting();
    ASSERT_NE(greeting, nullptr);
    // The caller's text is shown letter for letter, tags included, and is not rendered as markup.
    EXPECT_EQ(greeting->shownText(), "<b>x</b>");
    EXPECT_TRUE(greeting->isBlinking());
    // The animation is moved by hand instead of waiting for real time. Half a blink in, the colour
    // has reached grey.
    greeting->blink()->setCurrentTime(BlinkingLabel::halfBlinkMs);
    EXPECT_EQ(greeting->colour(), styles::DesignStorage::colors().grey());
    // One blink is two halves, so this product is the time at which the last blink ends. The
    // animation stops there, on grey.
    greeting->blink()->setCurrentTime(2 * BlinkingLabel::halfBlinkMs * BlinkingLabel::blinks);
    EXPECT_FALSE(greeting->isBlinking());
    EXPECT_EQ(greeting->colour(), styles::DesignStorage::colors().grey());

    setHub("op_connected", true, acdCall(pjsipInvStateConfirmed, "<b>x</b>"));
    // The connected call still carries its greeting, so it is the call's state that removes the
    // label.
    EXPECT_EQ(panel->greeting(), nullptr);
}

TEST_F(OperatorControlTest, TheClockShowsMinutesAndSecondsAndTicksWithoutRebuildingTheButtons) {
    setHub("Online", true);
    QPushButton* button = panel->buttons().at(0);
    // 61 seconds are 1 minute and 1 second, and 3599 are 59 minutes and 59 seconds. At 3600 the
    // clock reads "00:00", as hours are not shown and the minutes start again.
    for (const auto& [second, shown] : std::vector<std::pair<int, QString>>{{61, "01:01"}, {3599, "59:59"},
                                                                             {3600, "00:00"}}) {
        setHub("Online", true, std::nullopt, second);
        EXPECT_EQ(panel->timeText(), shown);
    }
    // The pointers are compared, not the texts: the same button object must survive the ticks, or
    // a press in progress could be lost when the second changes.
    EXPECT_EQ(panel->buttons().at(0), button);
}

TEST_F(OperatorControlTest, AfterCallWorkShowsTheThemeColumnUntilTheWordChanges) {
    // The theme column loads its list from the PBX, so the endpoint, the account and the call's
    // group are in place before after-call work begins.
    scope().set(endpointProvider, pbx_->endpoint());
    test_support::signInToPbx(scope(), peers::FakePbx::kOperator);
    scope().set(lastAcdGroupIdProvider, AcdLatestInfo{.sipCallId = "acd-1", .acdGroupId = 1});
    setHub("op_aftercall", true);
    ASSERT_NE(panel->themeColumn()->content(), nullptr);
    // The content is there at once, but the width is read only after the event loop has had a
    // turn.
    QTest::qWait(0);
    EXPECT_EQ(panel->themeColumn()->width(), CallThemeColumn::shownWidth);
    setHub("Online", true);
    EXPECT_EQ(panel->themeColumn()->content(), nullptr);
}

}  // namespace
}  // namespace corvala
