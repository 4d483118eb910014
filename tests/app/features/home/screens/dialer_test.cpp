/*
 * Drives the dial area with Qt events, such as clicks, keys and drops, and checks the outcome in
 * the scope's providers, the journal of telephone calls, the open alerts and the keys that reach
 * the page around it. Input changes the number in the scope and the field shows that number, so
 * tests look at both. The recent-calls panel is fed through the list of dialled calls. Its slide
 * is instant unless a test asks for the real pace, and then the fixture's destructor restores the
 * shared setting.
 */
#include "app/features/home/screens/dial/dialer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPropertyAnimation>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/features/calls/state/calls.h"
#include "app/features/calls/state/dial_field.h"
#include "app/features/calls/state/outgoing_call.h"
#include "app/features/home/screens/dial/dial_number_input.h"
#include "app/features/home/screens/dial/last_entries_display.h"
#include "app/features/home/screens/dial/number_button.h"
#include "app/features/home/screens/dial/recents_shown.h"
#include "app/services/sip/sip_state.h"
#include "app/session/instance/instance_handles.h"
#include "app/ui/styles/animation.h"
#include "platform/overlays/alert_host.h"
#include "tests/support/event_loop.h"
#include "tests/support/recorded_log.h"
#include "tests/support/screen_fixture.h"

namespace corvala {
namespace {

using enum telvox::PjsipInvState;

// The page around the dial area: it records the keys the area lets through.
class KeyRecordingPage : public QWidget {
public:
    std::vector<std::string> passed;

protected:
    // Qt passes a key event on to the parent when the child ignores it, so a key listed here is
    // one the dial area did not take. A held key's repeats are marked, as in "Return repeat". The
    // base class is not called, so the event ends here.
    void keyPressEvent(QKeyEvent* event) override {
        passed.push_back(QKeySequence(event->key()).toString().toStdString() + (event->isAutoRepeat() ? " repeat" : ""));
    }
};

class DialerTest : public ::testing::Test {
protected:
    DialerTest() {
        // The keypad is open before the dialer is built; hiding it would close the recent-calls
        // panel as well.
        screen.scope().set(dialpadVisibilityProvider, true);
        page = new KeyRecordingPage;
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        dialer = new Dialer(screen.scope());
        column->addWidget(dialer);
        platform::overlays::AlertHost::install(screen.mount(page, QSize(test_support::mainColumnWidth, 275)));
        journal().clear();
    }

    DialNumberInput& field() { return dialer->numberField(); }
    std::string number() { return screen.scope().read(dialNumberProvider); }
    TextSelection cursor() { return screen.scope().read(dialNumberCursorOffsetProvider); }
    std::vector<std::string>& journal() { return screen.calls.calls; }
    std::size_t alertsOpen() { return platform::overlays::AlertHost::of(dialer)->openAlerts().size(); }
    bool recentsShown() { return screen.scope().read(recentsShownProvider); }
    int panelTop() { return dialer->recentsPanel().y(); }
    std::vector<std::string> rowTitles() {
        std::vector<std::string> titles;
        for (auto* row : dialer->recentsPanel().rows()) titles.push_back(row->title().text().toStdString());
        return titles;
    }
    void setCalls(const std::vector<CallState>& calls) {
        std::vector<int> ids;
        for (const CallState& state : calls) {
            ids.push_back(state.callId);
            // Each state is stored before the list of ids is set, so whoever reacts to the new ids
            // finds the state of each call.
            screen.scope().set(callStateProvider(state.callId), state);
        }
        screen.scope().set(callIdsProvider, ids);
    }
    void dialled(const std::vector<CallDetails>& parties) {
        std::vector<DialledCall> entries;
        // Keeps the order given, oldest first; the panel turns it round.
        for (const auto& party : parties) entries.push_back({{}, party});
        screen.scope().set(lastCallDetailsProvider, entries);
    }
    static CallDetails party(const std::string& name, const std::string& number) {
        return {.contact = {.displayName = name}, .number = {.number = number}};
    }
    // Runs the panel's slide at its real pace from here on.
    void slideAtRealPace() {
        styles::setInstantAnimations(false);
        realPace = true;
    }
    ~DialerTest() override {
        // The setting outlives this fixture, so it is put back for later tests, even when this one
        // stops at a failed assertion.
        if (realPace) styles::setInstantAnimations(true);
    }

    test_support::RecordedLog log;
    test_support::ScreenFixture screen;
    KeyRecordingPage* page = nullptr;
    Dialer* dialer = nullptr;
    bool realPace = false;
};

TEST_F(DialerTest, TypedAndPastedTextKeepsOnlyDialCharactersWhileADropLandsUnchanged) {
    struct Case {
        QString entered;
        std::string kept;
    };
    // Latin letters, digits and the signs * # . @ + pass; spaces, brackets, hyphens, commas and
    // the like are left out one by one, so "1,2;3 $_%!" leaves 123.
    const std::vector<Case> cases = {
        {"+7 (999) 123-45-67", "+79991234567"},
        {"ab*#.@Z9", "ab*#.@Z9"},
        {"1,2;3 $_%!", "123"},
    };
    for (const Case& test : cases) {
        for (const bool pasted : {false, true}) {
            SCOPED_TRACE(test.entered.toStdString() + (pasted ? " pasted" : " typed"));
            field().clear();
            if (pasted) {
                QApplication::clipboard()->setText(test.entered);
                field().paste();
            } else {
                QTest::keyClicks(&field(), test.entered);
            }
            EXPECT_EQ(field().text().toStdString(), test.kept);
            EXPECT_EQ(number(), test.kept);
        }
    }

    QMimeData dragged;
    dragged.setText(QStringLiteral("+7 (999) 123"));
    // The source offers both copy and move. The field must settle for copy, so that the text is
    // not taken away from where it came from.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&field(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    EXPECT_TRUE(field().isDropHovering());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&field(), &drop);
    EXPECT_FALSE(field().isDropHovering());
    // The field still held 123 from the last paste, so the drop replaces the number instead of
    // adding to it, and the brackets and spaces that typing would lose are kept.
    EXPECT_EQ(field().text(), "+7 (999) 123");
    EXPECT_EQ(number(), "+7 (999) 123");
    EXPECT_EQ(cursor(), TextSelection{}) << "a text set from outside leaves no cursor";
}

TEST_F(DialerTest, OnlyCopyingDragsAreTakenAndUnreadableTextIsLoggedAndChangesNothing) {
    screen.scope().set(dialNumberProvider, std::string("201"));
    QMimeData moved;
    moved.setText(QStringLiteral("555"));
    QDragEnterEvent moveOnly(QPoint(5, 5), Qt::MoveAction, &moved, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&field(), &moveOnly);
    EXPECT_FALSE(moveOnly.isAccepted());
    EXPECT_FALSE(field().isDropHovering());

    QMimeData broken;
    // The bytes ff and fe cannot occur in UTF-8. The length covers all five bytes: these two, a
    // space, 1 and 2.
    broken.setData(QStringLiteral("text/plain"), QByteArray("\xff\xfe 12", 5));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &broken, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&field(), &enter);
    // Dragging the bad text in and out again writes nothing to the log. The single line expected
    // at the end comes with the drop, and the number stays 201.
    QDragLeaveEvent leave;
    QApplication::sendEvent(&field(), &leave);
    EXPECT_FALSE(field().isDropHovering());
    QDragEnterEvent again(QPoint(5, 5), Qt::CopyAction, &broken, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&field(), &again);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &broken, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&field(), &drop);
    EXPECT_EQ(number(), "201");
    EXPECT_EQ(log.lines, std::vector<std::string>{"[E] drop dial: error reading value the text is not UTF-8"});
}

TEST_F(DialerTest, AKeyGoesInAtTheSelectionsBaseAndLeavesTheCursorBehindIt) {
    struct Case {
        const char* situation;
        TextSelection selection;
        std::string result;
        int cursorAfter;
    };
    // The first number of a selection is its base, and the key goes in there without replacing the
    // selected text. With base 3 in 123 the key 5 gives 1235 and cursor 4; with base 1 it gives
    // 1523 and cursor 2. Without a cursor it goes to the front.
    const std::vector<Case> cases = {
        {"cursor after the 1", {1, 1}, "1523", 2},
        {"no cursor", {-1, -1}, "5123", 1},
        {"a range selected from its end", {3, 1}, "1235", 4},
        {"a range selected from its start", {1, 3}, "1523", 2},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.situation);
        field().clearFocus();  // losing the focus drops a selection
        screen.scope().set(dialNumberProvider, std::string("123"));
        // Set after the number, because a number set from outside leaves no cursor and would undo
        // this one.
        screen.scope().set(dialNumberCursorOffsetProvider, test.selection);
        QTest::mouseClick(&dialer->key(5), Qt::LeftButton);
        EXPECT_EQ(number(), test.result);
        EXPECT_EQ(cursor(), (TextSelection{test.cursorAfter, test.cursorAfter}));
        EXPECT_EQ(field().text().toStdString(), test.result);
        EXPECT_EQ(field().cursorPosition(), test.cursorAfter);
        EXPECT_TRUE(field().hasFocus());
    }
}

TEST_F(DialerTest, AKeySendsDtmfOnEveryCallInConversationAndAlwaysPlaysItsTone) {
    struct Case {
        const char* situation;
        std::vector<CallState> calls;
        std::vector<std::string> journal;
    };
    const CallState talking{.callId = 1, .state = pjsipInvStateConfirmed};
    // A held call is still in the confirmed state, so it gets the tones as well; the ringing one,
    // in the early state, gets none.
    const CallState held{.callId = 2, .hold = true, .state = pjsipInvStateConfirmed};
    const CallState ringing{.callId = 3, .callType = CallType::inc, .state = pjsipInvStateEarly};
    const std::vector<Case> cases = {
        {"no call", {}, {"playDigit(#)"}},
        {"two in conversation, one held, and one ringing",
         {talking, ringing, held},
         {"dialDtmf(1, #)", "dialDtmf(2, #)", "playDigit(#)"}},
        {"only a ringing call", {ringing}, {"playDigit(#)"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.situation);
        setCalls(test.calls);
        journal().clear();
        // Key 12 is #. The tones go out in the order of the call ids, here 1, 3, 2 with 3 passed
        // over, and the local tone follows them.
        QTest::mouseClick(&dialer->key(12), Qt::LeftButton);
        EXPECT_EQ(journal(), test.journal);
    }
    // One # from each of the three cases: the number is not emptied in between, and the key is
    // entered whether or not there is a call.
    EXPECT_EQ(number(), "###");
}

TEST_F(DialerTest, TheDialAreaKeysDialClearAlertOrPassOn) {
    struct Press {
        int key;
        bool autoRepeat = false;
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    };
    struct Case {
        const char* situation;
        bool ringing;
        std::string typed;
        std::vector<Press> presses;
        std::vector<std::string> journal;
        std::string numberAfter;
        std::vector<std::string> passed;
        std::size_t alerts;
    };
    // A Return that dials also empties the field, so the repeats of a held Return would find
    // nothing to dial; they must pass on without the alert that a fresh Return on an empty field
    // gives. The last list of each case names the keys that reached the page: a Return that dials
    // is missing there, while Escape clears and still goes on.
    const std::vector<Case> cases = {
        {"Return dials and clears", false, "123", {{Qt::Key_Return}}, {"makeCall(sip:123@example.test)"}, "", {}, 0},
        {"Return on nothing alerts and passes on", false, "", {{Qt::Key_Return}}, {}, "", {"Return"}, 1},
        {"Escape clears and passes on", false, "123", {{Qt::Key_Escape}}, {}, "", {"Esc"}, 0},
        {"a ringing call lets both keys pass",
         true, "123", {{Qt::Key_Return}, {Qt::Key_Escape}}, {}, "123", {"Return", "Esc"}, 0},
        {"a held Return dials once",
         false, "123", {{Qt::Key_Return}, {Qt::Key_Return, true}, {Qt::Key_Return, true}},
         {"makeCall(sip:123@example.test)"}, "", {"Return repeat", "Return repeat"}, 0},
        {"the keypad's Enter is any other key",
         false, "123", {{Qt::Key_Enter, false, Qt::KeypadModifier}}, {}, "123", {"Enter"}, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.situation);
        // An alert left by the case before would be counted again.
        for (const auto& alert : platform::overlays::AlertHost::of(dialer)->openAlerts()) alert.dismiss();
        screen.scope().set(isOneIncoming, test.ringing);
        screen.scope().set(dialNumberProvider, test.typed);
        field().setFocus();
        journal().clear();
        page->passed.clear();
        for (const Press& press : test.presses) {
            // Sent to the field, which has the focus, so that an ignored event climbs through the
            // dial area to the page as it would for a user.
            QKeyEvent event(QEvent::KeyPress, press.key, press.modifiers, QString(), press.autoRepeat);
            QApplication::sendEvent(&field(), &event);
        }
        EXPECT_EQ(journal(), test.journal);
        EXPECT_EQ(number(), test.numberAfter);
        EXPECT_EQ(page->passed, test.passed);
        EXPECT_EQ(alertsOpen(), test.alerts);
    }
}

TEST_F(DialerTest, ThePanelOpensFullyBeforeItCountsAsShownIgnoresTogglesWhileMovingAndClosesAtOnceWithTheKeypad) {
    QCoreApplication::processEvents();
    EXPECT_FALSE(recentsShown());
    EXPECT_TRUE(field().recentsAction().isVisible());
    const int closedTop = panelTop();
    EXPECT_GE(closedTop, dialer->recentsPanel().height()) << "closed, it lies out of sight";

    slideAtRealPace();
    field().recentsAction().trigger();
    EXPECT_EQ(dialer->recentsSlide().state(), QAbstractAnimation::Running);
    // A second toggle during the slide. Had it been obeyed, the direction would have turned to
    // backward.
    dialer->recentsPanelControl();
    EXPECT_EQ(dialer->recentsSlide().direction(), QAbstractAnimation::Forward) << "the toggle while moving is ignored";
    EXPECT_FALSE(recentsShown());
    // The flag turns true when the slide ends, which takes real time here, so the event loop has
    // to run.
    ASSERT_TRUE(test_support::waitUntil([&] { return recentsShown(); }));
    EXPECT_EQ(panelTop(), 0);
    EXPECT_FALSE(field().recentsAction().isVisible());

    // Hiding the keypad does not slide the panel out: with the real pace still set, the closed
    // state is checked at once, without waiting.
    screen.scope().set(dialpadVisibilityProvider, false);
    EXPECT_NE(dialer->recentsSlide().state(), QAbstractAnimation::Running);
    EXPECT_FALSE(recentsShown());
    EXPECT_GE(panelTop(), dialer->recentsPanel().height());
    EXPECT_FALSE(dialer->keypad().isVisible());
}

TEST_F(DialerTest, ThePanelListsTheDialledNewestFirstAndTakesChangesOnlyWhileStandingStill) {
    const auto shows = [&](const QString& note) {
        const auto notes = dialer->recentsPanel().findChildren<QLabel*>();
        return std::any_of(notes.begin(), notes.end(), [&](QLabel* label) { return label->text() == note; });
    };
    EXPECT_TRUE(shows("No recent calls found"));
    screen.scope().set(langProvider, std::string("ru"));
    EXPECT_TRUE(shows("Нет недавних вызовов")) << "the note follows the language";
    screen.scope().set(langProvider, std::string("en"));
    EXPECT_TRUE(rowTitles().empty());

    std::vector<CallDetails> parties;
    // Nine named parties and one unknown number make ten rows. The last one added is on top, so
    // Party 9 is second and Party 1 last.
    for (int n = 1; n <= 9; ++n) parties.push_back(party("Party " + std::to_string(n), std::to_string(200 + n)));
    parties.push_back(CallDetails::unknown("555", "example.test"));
    dialled(parties);
    const auto rows = dialer->recentsPanel().rows();
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rowTitles().front(), "555") << "an unknown number is its own name";
    EXPECT_EQ(rows.front()->findChildren<QLabel*>().back()->text(), "555");
    EXPECT_EQ(rowTitles()[1], "Party 9");
    EXPECT_EQ(rowTitles().back(), "Party 1");

    slideAtRealPace();
    dialer->recentsPanelControl();
    parties.push_back(party("During the slide", "301"));
    // The list changes while the panel moves. The end of the slide does not bring the change into
    // view either; the next change shows both parties, because the whole list is taken again.
    dialled(parties);
    EXPECT_EQ(rowTitles().front(), "555");
    ASSERT_TRUE(test_support::waitUntil([&] { return recentsShown(); }));
    EXPECT_EQ(rowTitles().front(), "555") << "kept until the next change";
    parties.push_back(party("After it", "302"));
    dialled(parties);
    EXPECT_EQ(rowTitles().front(), "After it");
    EXPECT_EQ(rowTitles()[1], "During the slide");
}

TEST_F(DialerTest, ALongNameInTheRecentCallsIsCutSoThatTheNumberStaysInView) {
    dialled({party("Maximilian Alexander Konstantinopolsky-Wolkenstein Habsburgs", "5500")});
    dialer->recentsPanelControl();
    ASSERT_TRUE(test_support::waitUntil([&] { return recentsShown(); }));
    const auto* row = dialer->recentsPanel().rows().front();
    EXPECT_TRUE(row->title().shownText().endsWith(QStringLiteral("…"))) << row->title().shownText().toStdString();
    const QLabel* number = row->findChildren<QLabel*>().back();
    EXPECT_EQ(number->text(), "5500");
    // Takes the number's right edge in the row's coordinates; a name that was not cut could push
    // it past the row.
    EXPECT_LE(number->mapTo(row, QPoint(number->width(), 0)).x(), row->width());
    EXPECT_LE(row->width(), dialer->recentsPanel().width());
}

TEST_F(DialerTest, ARowRedialsWithTheStoredDetailsWhileAnotherCallRingsAndSlidesThePanelOut) {
    CallDetails stored = party("Anna", "201");
    // Fields beyond name and number are filled, so that the comparison further down proves the
    // stored details are passed on whole and not built again from the number.
    stored.forTransfer = true;
    stored.communicationId = "c-7";
    stored.missingACDCallGroupId = 12;
    dialled({stored});
    setCalls({{.callId = 3, .callType = CallType::inc, .state = pjsipInvStateEarly}});
    screen.scope().set(isOneIncoming, true);
    dialer->recentsPanelControl();
    ASSERT_TRUE(recentsShown());
    journal().clear();
    QCoreApplication::processEvents();  // the rows' places

    // A row dials even while another call rings, unlike the Return key, which is then passed on to
    // the page.
    QTest::mouseClick(dialer->recentsPanel().rows().front(), Qt::LeftButton);
    EXPECT_EQ(journal(), std::vector<std::string>{"makeCall(sip:201@example.test)"});
    EXPECT_EQ(screen.scope().read(outgoingCallDetailsProvider), stored);
    EXPECT_FALSE(recentsShown());

    // The row has closed the panel, so it is opened again to try the close button.
    dialer->recentsPanelControl();
    QTest::mouseClick(&dialer->recentsPanel().closeButton(), Qt::LeftButton);
    EXPECT_FALSE(recentsShown());
    EXPECT_GE(panelTop(), dialer->recentsPanel().height());
}

}  // namespace
}  // namespace corvala
