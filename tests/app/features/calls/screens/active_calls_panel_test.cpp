/*
 * Drives the active calls panel of the phone screen through its state providers and checks what
 * the widgets then show and which requests reach the recorded call port. A test puts call records
 * into the scope, mounts the panel, acts with clicks, context menu events or the toggle functions,
 * and then reads the journal, the records and the visible rows. Records and journal belong to the
 * screen fixture, so loops over several cases clear the journal before each case. Two table tests
 * skip the panel and look at the tile's colours and its action strip directly.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

#include "app/core/utils/presence_look.h"
#include "app/features/calls/screens/active_call_tile.h"
#include "app/features/calls/screens/active_calls_expansion_panel.h"
#include "app/features/calls/screens/expansion_section.h"
#include "app/features/calls/screens/expansion_tile.h"
#include "app/features/calls/screens/tile_actions.h"
#include "app/features/calls/screens/tile_look.h"
#include "app/features/calls/screens/transfer_input_field.h"
#include "app/features/calls/state/active_call_actions.h"
#include "app/features/calls/state/calls.h"
#include "app/features/calls/state/operator_calls.h"
#include "app/features/calls/state/transfer.h"
#include "app/ui/components/buttons.h"
#include "app/ui/components/elided_label.h"
#include "app/ui/components/spinlib.h"
#include "app/ui/components/status.h"
#include "platform/overlays/context_menu_host.h"
#include "tests/support/error_log.h"
#include "tests/support/screen_fixture.h"

namespace corvala {
namespace {

using enum telvox::PjsipInvState;
using Journal = std::vector<std::string>;

// An incoming call in conversation with no flag set. Tests derive changed copies from it and
// compare whole records, so a default that changes here changes both sides of those comparisons.
CallState talking(int callId) {
    return {.callId = callId, .callType = CallType::inc, .state = pjsipInvStateConfirmed};
}

// Holds the screen and, once mountPanel has run, a pointer to the panel. The panel belongs to the
// mounted widget tree, so the fixture does not delete it.
class ActiveCallsPanelTest : public ::testing::Test {
protected:
    platform::state::Scope& scope() { return screen.scope(); }
    // Returns the recording list itself, not a copy, so journal().clear() really empties what
    // later requests are appended to.
    Journal& journal() { return screen.calls.calls; }

    // Adds a call or updates one. The id goes into the list only if it is missing, so putting call
    // 7 twice gives one row whose record changed, and the list keeps the order in which the calls
    // were first put.
    void put(const CallState& call) {
        auto ids = scope().read(callIdsProvider);
        if (std::ranges::find(ids, call.callId) == ids.end()) {
            ids.push_back(call.callId);
            scope().set(callIdsProvider, ids);
        }
        // For a new call the id is listed before its record is written, so a listener on the id
        // list may run while the record still has its earlier value.
        scope().set(callStateProvider(call.callId), call);
    }
    CallState record(int callId) { return scope().read(callStateProvider(callId)); }

    // Builds the panel from the state present at that moment. Calls may be put before or after,
    // and the tests here do both.
    ActiveCallsExpansionPanel& mountPanel() {
        // Under a stretch, as between the contacts and the dial pad.
        auto* column = new QVBoxLayout;
        column->addStretch();
        column->addWidget(panel = new ActiveCallsExpansionPanel(scope()));
        auto* page = new QWidget;
        page->setLayout(column);
        // The context menu host encloses the whole column, and the menu tests send their events to
        // a tile inside it.
        screen.mount(new platform::overlays::ContextMenuHost(page), QSize(test_support::mainColumnWidth, 400));
        return *panel;
    }

    test_support::ScreenFixture screen;
    // Null until mountPanel is called.
    ActiveCallsExpansionPanel* panel = nullptr;
};

// Five calls exist in the end, but the queue call 1, the consultation call 4 and the form card's
// call 5 are left out, which leaves rows 2 and 3 and the title "Total calls: 2".
TEST_F(ActiveCallsPanelTest, ListsOnlyTheCallsNotShownElsewhere) {
    auto& shown = mountPanel();
    EXPECT_FALSE(shown.isVisible()) << "no call: no space taken";

    // Two visibilities are told apart here: a queue call is enough to show the panel, while the
    // section with its header waits for a call that gets a row.
    put({.callId = 1, .state = pjsipInvStateConfirmed, .isAcd = true});
    EXPECT_TRUE(shown.isVisible());
    EXPECT_FALSE(shown.section()->isVisible()) << "only a queue call: an empty box without header";

    put(talking(2));
    put(talking(3));
    put(talking(4));
    scope().set(transferDestinationCallProvider, std::optional(4));
    // Call 5 is named by the form card before it is put, whereas call 4 was listed before it
    // became the transfer destination. The filter has to hold in both orders.
    scope().set(formCardCallIdProvider, std::optional(5));
    put(talking(5));
    EXPECT_TRUE(shown.section()->isVisible());
    EXPECT_EQ(shown.section()->title(), "Total calls: 2");
    std::vector<int> rows;
    for (auto* tile : shown.tiles()) rows.push_back(tile->callId());
    EXPECT_EQ(rows, (std::vector<int>{2, 3}));
    // Layout work is posted to the event loop and one pass can post another, so a few turns are
    // run before the rows are measured.
    for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
    for (auto* tile : shown.tiles()) {
        // The viewport is found two parents above the tile. A widget added or removed between them
        // makes this point to the wrong one.
        QWidget* viewport = tile->parentWidget()->parentWidget();
        // The tile's rectangle is translated into viewport coordinates. If the body were too low
        // for two rows, the second one would reach past the viewport and fail here.
        EXPECT_TRUE(viewport->rect().contains(QRect(tile->mapTo(viewport, QPoint()), tile->size())))
            << "the body holds both rows unscrolled";
    }

    // Tile pointers taken before the fold must not be used after it, so tiles() is asked again
    // each time.
    shown.section()->setExpanded(false);
    EXPECT_TRUE(shown.tiles().empty()) << "folding discards the rows";
    shown.section()->setExpanded(true);
    EXPECT_EQ(shown.tiles().size(), 2u);
}

// Checks the mapping from a call record to a pair of colours, the tint first and the bar second,
// without building a widget.
TEST_F(ActiveCallsPanelTest, TintAndBarTellTheCallsSituation) {
    const QColor red(0xEB, 0x37, 0x28), orange(0xFF, 0x4F, 0x12), grey(0x86, 0x8B, 0x95), navy(0x27, 0x3A, 0x64);
    // Alpha runs from 0 to 255 in Qt, so 100 makes the colour roughly 39 percent opaque.
    auto tinted = [](QColor colour) {
        colour.setAlpha(100);
        return colour;
    };
    const QColor ringing = tinted(utils::getColorForText(QColor(0xF4, 0x43, 0x36), false));
    const QColor offline = tinted(components::getStatusColor("offline", false));
    struct Case {
        CallState call;
        TileLook look;
    };
    // The later rows set several flags at once to fix which one wins: a held and muted call gets
    // the hold's orange bar, not the grey one, and a transferring call gets red although it is
    // also on hold. The missing call is in the same early state as the incoming one above it, yet
    // has the offline tint.
    const Case cases[] = {
        {{.callType = CallType::out, .state = pjsipInvStateCalling}, {ringing, navy}},
        {{.callType = CallType::inc, .state = pjsipInvStateEarly}, {ringing, navy}},
        {{.callType = CallType::missing, .state = pjsipInvStateEarly}, {offline, navy}},
        {{.callType = CallType::inc, .muted = true, .state = pjsipInvStateConnecting}, {offline, grey}},
        {{.callType = CallType::inc, .muted = true, .hold = true, .state = pjsipInvStateConfirmed},
         {tinted(components::getStatusColor("op_away", false)), orange}},
        {{.callType = CallType::out, .isTransferring = true, .hold = true, .state = pjsipInvStateConfirmed},
         {tinted(components::getStatusColor("op_aftercall", false)), red}},
        {{.callType = CallType::out, .state = pjsipInvStateConfirmed},
         {tinted(utils::getColorForText(navy, false)), navy}},
    };
    for (const auto& [call, look] : cases) {
        EXPECT_EQ(tileLookOf(call), look) << call.toString();
    }
}

// Turns the visible parts of the action strip into one line of words, so that a part that is
// missing and a part that is shown too early both fail the comparison.
TEST_F(ActiveCallsPanelTest, TileActionsShowWhatTheStateAsks) {
    struct Case {
        CallState call;
        std::string shown;
    };
    // The talk time shows minutes and seconds within the hour: 3903 seconds are one hour, 5
    // minutes and 3 seconds, and the text reads 05:03. The first three states offer no hang-up
    // button, the next three do beside the spinner.
    const Case cases[] = {
        {{.state = pjsipInvStateNull}, "spinner"},
        {{.state = pjsipInvStateIncoming}, "spinner"},
        {{.state = pjsipInvStateConnecting}, "spinner"},
        {{.state = pjsipInvStateCalling}, "spinner hangUp"},
        {{.state = pjsipInvStateEarly}, "spinner hangUp"},
        {{.state = pjsipInvStateDisconnected}, "spinner hangUp"},
        {{.talkTime = 3903, .state = pjsipInvStateConfirmed}, "05:03 hangUp"},
        {{.talkTime = 7, .muted = true, .isTransferring = true, .hold = true, .state = pjsipInvStateConfirmed},
         "00:07 muted held transfer hangUp"},
    };
    for (const auto& [call, shown] : cases) {
        auto* actions = new TileActions(scope(), call);
        // A widget counts as visible only when its window is shown too, so the strip is mounted
        // before its parts are asked.
        screen.mount(actions, QSize(300, 40));
        std::string seen;
        // Joins the names with single spaces in the order of the calls below, which is therefore
        // the order the expected strings must use.
        auto note = [&seen](bool visible, const std::string& name) {
            if (visible) seen += (seen.empty() ? "" : " ") + name;
        };
        note(actions->spinner()->isVisible(), "spinner");
        // The talk time is noted by its own text, so the same comparison checks both its
        // visibility and its format.
        note(actions->talkTime()->isVisible(), actions->talkTime()->text().toStdString());
        note(actions->mutedMark()->isVisible(), "muted");
        note(actions->heldMark()->isVisible(), "held");
        note(actions->transferMark()->isVisible(), "transfer");
        note(actions->hangUpButton()->isVisible(), "hangUp");
        EXPECT_EQ(seen, shown) << call.toString();
    }
}

TEST_F(ActiveCallsPanelTest, ALongNameIsCutSoThatTheTalkTimeAndHangUpStayInView) {
    // Record and contact details are in place before the panel is mounted, so the tile is built
    // with the long name from the start.
    put({.callId = 3, .callType = CallType::inc, .talkTime = 61, .state = pjsipInvStateConfirmed});
    scope().set(callDetailsProvider(3),
                {.contact = {.id = 3,
                             .contactType = ContactType::domainUsers,
                             .displayName = "Maximilian Alexander Konstantinopolsky-Wolkenstein Habsburgs"},
                 .number = {.number = "301"}});
    auto& shown = mountPanel();
    const auto* tile = shown.tiles().at(0);
    // The ellipsis at the end proves that the name was really too wide, without which the two
    // width checks below would say little.
    EXPECT_TRUE(tile->label()->shownText().endsWith(QStringLiteral("…"))) << tile->label()->shownText().toStdString();
    const QWidget* hangUp = tile->actions()->hangUpButton();
    // The point at x = width lies just past the button's last pixel. Mapped into the panel it may
    // equal the panel's width but not exceed it.
    EXPECT_LE(hangUp->mapTo(&shown, QPoint(hangUp->width(), 0)).x(), shown.width());
    EXPECT_LE(tile->width(), shown.width());
}

// The first press blocks further ones while the call rings, and confirmation opens the button
// again for exactly one more request.
TEST_F(ActiveCallsPanelTest, HangUpOfARingingCallIsAskedOnceUntilTheCallIsConfirmed) {
    put({.callId = 3, .callType = CallType::out, .state = pjsipInvStateEarly});
    auto& shown = mountPanel();
    auto* hangUp = shown.tiles().at(0)->actions()->hangUpButton();
    QTest::mouseClick(hangUp, Qt::LeftButton);
    QTest::mouseClick(hangUp, Qt::LeftButton);
    EXPECT_EQ(journal(), Journal{"hangupCall(3)"});

    // The same button pointer is pressed again after this change, so the row must update its
    // actions in place. A rebuilt row would leave the pointer dangling.
    put({.callId = 3, .callType = CallType::out, .state = pjsipInvStateConfirmed});
    QCoreApplication::processEvents();
    QTest::mouseClick(hangUp, Qt::LeftButton);
    EXPECT_EQ(journal(), (Journal{"hangupCall(3)", "hangupCall(3)"}));
}

TEST_F(ActiveCallsPanelTest, APressLeftOfTheActionsAnswersOnlyARingingIncomingCall) {
    const CallState cases[] = {
        {.callId = 4, .callType = CallType::inc, .state = pjsipInvStateEarly},
        {.callId = 4, .callType = CallType::out, .state = pjsipInvStateEarly},
        {.callId = 4, .callType = CallType::inc, .state = pjsipInvStateConfirmed},
    };
    // The first case is put before mounting so that a tile exists. The loop then changes the
    // record of that one call, and the row is asked for anew each time.
    put(cases[0]);
    auto& shown = mountPanel();
    for (const auto& call : cases) {
        journal().clear();
        put(call);
        // The press uses the right mouse button and lands on the label, so answering does not
        // depend on the left button.
        QTest::mouseClick(shown.tiles().at(0)->label(), Qt::RightButton);
        // Both conditions are needed: the outgoing early call and the incoming confirmed call each
        // meet one of them and send nothing.
        const bool answers = call.callType == CallType::inc && call.state == pjsipInvStateEarly;
        EXPECT_EQ(journal(), answers ? Journal{"answerCall(4)"} : Journal{}) << call.toString();
    }
}

TEST_F(ActiveCallsPanelTest, TransferModeUnfoldsTheRowWithTheFieldAndLeavingItFolds) {
    put(talking(6));
    auto& shown = mountPanel();
    EXPECT_EQ(shown.tiles().at(0)->transferField(), nullptr);
    // The toggle changes only the state, and the row follows it. The tile is fetched again after
    // each toggle, so the test holds whether the row is kept or rebuilt.
    toggleTransfer(scope(), 6);
    auto* tile = shown.tiles().at(0);
    ASSERT_NE(tile->transferField(), nullptr);
    EXPECT_TRUE(tile->expansion()->isExpanded());
    // Visibility is asked relative to the tile, which leaves out whether the widgets above it are
    // shown.
    EXPECT_TRUE(tile->transferField()->isVisibleTo(tile));
    toggleTransfer(scope(), 6);
    EXPECT_EQ(shown.tiles().at(0)->transferField(), nullptr);
    EXPECT_FALSE(shown.tiles().at(0)->expansion()->isExpanded());
}

TEST_F(ActiveCallsPanelTest, MenuOpensOnlyForACallInConversationAndClosesWhenThatCallEnds) {
    put({.callId = 7, .callType = CallType::out, .state = pjsipInvStateCalling});
    auto& shown = mountPanel();
    // Sends the context menu event straight to the first tile and then writes the overlay call id
    // itself, also when no menu has opened.
    auto rightClick = [&] {
        auto* tile = shown.tiles().at(0);
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), tile->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(tile, &event);
        scope().set(currentOverlayCallIdProvider, tile->callId());
    };
    rightClick();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    put(talking(7));
    rightClick();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QStringList entries;
    for (auto* action : menu->actions()) entries << action->text();
    // The texts name what a press would do, so with no flag set they offer to turn recording on
    // and the microphone off. The microphone entry stands at index 3, which a later test relies
    // on.
    EXPECT_EQ(entries, (QStringList{"Turn on REC", "Start transfer", "Hold", "Turn off micro"}));

    // No event loop turn follows the change, so the menu has to close during the state write
    // itself.
    put({.callId = 7, .callType = CallType::inc, .state = pjsipInvStateDisconnected});
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// Each row gives the record before, the action, the requests expected at the port and the record
// after. Records are compared as a whole, so a flag changed by mistake fails as well.
TEST_F(ActiveCallsPanelTest, MenuActionsAskTheCoreAndFlipTheRecordsFlag) {
    struct Case {
        const char* name;
        CallState before;
        void (*act)(platform::state::Scope&, int);
        Journal sent;
        CallState after;
    };
    // The extra argument says whether the call is being recorded now: false leads to startRecord
    // and true to stopRecord. Without captures the lambdas convert to the plain function pointer
    // in Case.
    auto startRecord = [](platform::state::Scope& scope, int id) { toggleRecording(scope, id, false); };
    auto stopRecord = [](platform::state::Scope& scope, int id) { toggleRecording(scope, id, true); };
    CallState base = talking(8);
    // Applies the change to a copy, so base stays the same for the other rows.
    auto with = [&base](auto change) {
        CallState call = base;
        change(call);
        return call;
    };
    // Starting a transfer on a call already on hold sends nothing and leaves the hold as it was,
    // while taking a call off hold goes out as reinvite(8, 1).
    const Case cases[] = {
        {"start recording", base, startRecord, {"startRecord(8)"}, with([](auto& c) { c.isRecording = true; })},
        {"stop recording", with([](auto& c) { c.isRecording = true; }), stopRecord, {"stopRecord(8)"}, base},
        {"start transfer", with([](auto& c) { c.hold = true; }), toggleTransfer, {},
         with([](auto& c) { c.hold = true;
             c.isTransferring = true; })},
        {"hold", base, toggleHold, {"setHold(8)"}, with([](auto& c) { c.hold = true; })},
        {"unhold", with([](auto& c) { c.hold = true; }), toggleHold, {"reinvite(8, 1)"}, base},
        {"micro off", base, toggleMicrophone, {"mute(8, true)"}, with([](auto& c) { c.muted = true; })},
        {"micro on", with([](auto& c) { c.muted = true; }), toggleMicrophone, {"mute(8, false)"}, base},
    };
    for (const auto& [name, before, act, sent, after] : cases) {
        journal().clear();
        put(before);
        // Set to the call's own id first, so that the -1 read afterwards shows that the action has
        // reset it.
        scope().set(currentOverlayCallIdProvider, 8);
        act(scope(), 8);
        EXPECT_EQ(journal(), sent) << name;
        EXPECT_EQ(record(8), after) << name;
        EXPECT_EQ(scope().read(currentOverlayCallIdProvider), -1) << name;
    }
}

// The toggle always takes call 10 off hold and out of transfer mode, but it touches the shared
// transfer handles only when they name call 10.
TEST_F(ActiveCallsPanelTest, StopTransferEndsAndClearsOnlyTheCallsOwnTransfer) {
    struct Case {
        const char* name;
        TransferType type;
        int transferring;
        std::optional<int> consultation;
        Journal sent;
        bool cleared;
    };
    // In the attended row the consultation call 12 is hung up before call 10 is resumed. With 11
    // as the transferring call, 12 is not hung up and both handles keep their values.
    const Case cases[] = {
        {"own blind", TransferType::blind, 10, std::nullopt, {"reinvite(10, 1)"}, true},
        {"own attended", TransferType::attended, 10, 12, {"hangupCall(12)", "reinvite(10, 1)"}, true},
        {"another call's attended", TransferType::attended, 11, 12, {"reinvite(10, 1)"}, false},
        {"another call's blind", TransferType::blind, 11, std::nullopt, {"reinvite(10, 1)"}, false},
    };
    for (const auto& [name, type, transferring, consultation, sent, cleared] : cases) {
        SCOPED_TRACE(name);
        journal().clear();
        // The record starts as transferring, which makes the toggle below a stop and not a start.
        put({.callId = 10, .isTransferring = true, .hold = true, .state = pjsipInvStateConfirmed});
        scope().set(transferTypeProvider, type);
        scope().set(transferringCallProvider, std::optional(transferring));
        scope().set(transferDestinationCallProvider, consultation);
        toggleTransfer(scope(), 10);
        EXPECT_EQ(journal(), sent);
        EXPECT_FALSE(record(10).isTransferring);
        EXPECT_FALSE(record(10).hold);
        EXPECT_EQ(scope().read(transferringCallProvider),
                  cleared ? std::nullopt : std::optional(transferring));
        EXPECT_EQ(scope().read(transferDestinationCallProvider), cleared ? std::nullopt : consultation);
    }
}

// The request fails before the record is written, so the microphone flag stays false and one error
// is reported.
TEST_F(ActiveCallsPanelTest, AnActionOnACallTheCoreNoLongerKnowsKeepsTheFlagsAndIsLogged) {
    ErrorLog errors;
    put(talking(9));
    screen.port().unknownCalls.insert(9);
    auto& shown = mountPanel();
    auto* tile = shown.tiles().at(0);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), tile->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(tile, &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    // Index 3 is the microphone entry, by the order checked in the menu test above.
    menu->actions().at(3)->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(record(9).muted);
    EXPECT_EQ(errors.messages.size(), 1u);
}

}  // namespace
}  // namespace corvala
