/*
 * Tests the field that opens under a call in transfer mode, from entering a number to the running
 * blind or attended transfer, and the label that fits a name into its width. The field takes its
 * mode from shared transfer handles in the scope, and its buttons write those handles and send
 * requests to the port. Several tests merge both into one journal, so the order between a state
 * write and a request can be checked. Colours are read from the rendered pixels, since they are
 * what tells the user whether a button can be used.
 */
#include "app/features/calls/screens/transfer_input_field.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/features/calls/screens/fit_text_label.h"
#include "app/features/calls/state/calls.h"
#include "app/features/calls/state/outgoing_call.h"
#include "app/features/calls/state/transfer.h"
#include "app/features/contacts/state/directory.h"
#include "tests/support/error_log.h"
#include "tests/support/recorded_log.h"
#include "tests/support/screen_fixture.h"

namespace corvala {
namespace {

using enum telvox::PjsipInvState;
using Mode = TransferInputField::Mode;
using Journal = std::vector<std::string>;

// The call being transferred. The other id below is the consultation call to the target.
constexpr int source = 7;
constexpr int destination = 9;

const QColor grey(0x86, 0x8B, 0x95);
const QColor green(0x57, 0xD9, 0xB7);
const QColor red(0xEB, 0x37, 0x28);
const QColor orange(0xFF, 0x4F, 0x12);

// The fill of a button as drawn, away from its text.
QColor fillOf(QPushButton* button) { return button->grab().toImage().pixelColor(6, button->height() / 2); }

// Looks for one pixel of exactly this colour. Smoothed text edges are blended with the background,
// so a match comes from a fully covered part of a letter.
bool drawsIn(QWidget* widget, const QColor& colour) {
    const QImage image = widget->grab().toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == colour) return true;
        }
    }
    return false;
}

// The scope starts with one contact, Anna Petrova with pin 300, and with the source call already
// in transfer mode but not on hold.
class TransferInputFieldTest : public ::testing::Test {
protected:
    TransferInputFieldTest() {
        const Contact anna{.id = 12, .displayName = "Anna Petrova", .pin = 300, .domainName = "example.test"};
        scope().set(persistentContactsProvider, sharedList<Contact>({anna}));
        scope().set(callStateProvider(source), talking);
    }

    platform::state::Scope& scope() { return screen.scope(); }
    Journal& journal() { return screen.calls.calls; }

    // Mounts the field at the narrow width it has beside the details panel, so tests that use it
    // also run in the tightest layout.
    TransferInputField& mountField() {
        field = new TransferInputField(scope(), talking);
        screen.mount(field, QSize(test_support::columnBesideDetailsWidth, 120));
        return *field;
    }

    // Writes to the transfer handles join the port's requests in one journal.
    void journalHandleWrites() {
        // Call this after the starting state is set, so that the journal begins with what the
        // tested action does.
        auto note = [this](std::string line) { screen.calls.record(line); };
        subscriptions.push_back(scope().listen(transferringCallDetailsProvider, [note](const auto& details) {
            // Details reset to the unknown party get their own entry, which tells clearing the
            // target apart from setting one.
            if (details == CallDetails::unknown()) return note("details(unknown)");
            note("details(" + details.contact.displayName + (details.forTransfer ? ", forTransfer)" : ")"));
        }));
        // Listens to the source call alone. Changes to the consultation call's record leave no
        // entry.
        subscriptions.push_back(scope().listen(callStateProvider(source), [note](const CallState& call) {
            note("record(hold " + test_support::text(call.hold) + ", transferring " +
                 test_support::text(call.isTransferring) + ")");
        }));
        subscriptions.push_back(scope().listen(transferTypeProvider, [note](TransferType type) {
            note(type == TransferType::blind ? "type(blind)" : "type(attended)");
        }));
        subscriptions.push_back(scope().listen(transferringCallProvider, [note](const auto& id) {
            note("transferring(" + (id ? std::to_string(*id) : "none") + ")");
        }));
        subscriptions.push_back(scope().listen(transferDestinationCallProvider, [note](const auto& id) {
            note("destination(" + (id ? std::to_string(*id) : "none") + ")");
        }));
        subscriptions.push_back(scope().listen(callTransferParamsProvider, [note](const auto& report) {
            note(report ? "report" : "report(none)");
        }));
        subscriptions.push_back(scope().listen(outgoingCallDetailsProvider, [note](const auto& details) {
            note("outgoing(" + (details ? details->contact.displayName : "none") + ")");
        }));
    }

    // Puts a running transfer into the scope directly, with no press and so no request at the
    // port. The target is 300 unless a test names another.
    void startTransfer(TransferType type, const std::string& target = "300") {
        scope().set(transferTypeProvider, type);
        scope().set(transferringCallDetailsProvider, CallDetails::unknown(target, "example.test"));
        scope().set(transferringCallProvider, std::optional(source));
    }

    // The record is handed to the field's constructor and is also the starting value in the scope,
    // so both agree until a test changes the scope.
    const CallState talking{.callId = source, .isTransferring = true, .state = pjsipInvStateConfirmed};
    test_support::RecordedLog log;
    test_support::ScreenFixture screen;
    // Kept in the fixture so that the listeners outlive the method that adds them. Declared after
    // the screen, they are destroyed before the scope they listen to.
    std::vector<platform::state::Subscription> subscriptions;
    TransferInputField* field = nullptr;
};

TEST_F(TransferInputFieldTest, TheModeFollowsTheRunningTransferAndItsKind) {
    struct Case {
        const char* situation;
        std::optional<int> transferring;
        TransferType type;
        Mode mode;
    };
    // The kind is remembered after a transfer ends, so it must not decide alone: with no
    // transferring call both kinds lead to number entry.
    const std::vector<Case> cases = {
        {"no transfer, last one attended", std::nullopt, TransferType::attended, Mode::numberEntry},
        {"no transfer, last one blind", std::nullopt, TransferType::blind, Mode::numberEntry},
        {"attended transfer running", source, TransferType::attended, Mode::conference},
        {"blind transfer running", source, TransferType::blind, Mode::blindStatus},
    };
    mountField();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.situation);
        scope().set(transferTypeProvider, test.type);
        scope().set(transferringCallProvider, test.transferring);
        // The mode is read after an event loop turn, which gives the field time to switch.
        QCoreApplication::processEvents();
        EXPECT_EQ(field->mode(), test.mode);
        // Each mode is recognised by one widget of its own, so these three lines also prove that
        // the parts of the other modes are hidden.
        EXPECT_EQ(field->numberEdit()->isVisible(), test.mode == Mode::numberEntry);
        EXPECT_EQ(field->cancelConferenceButton()->isVisible(), test.mode == Mode::conference);
        EXPECT_EQ(field->statusText()->isVisible(), test.mode == Mode::blindStatus);
        EXPECT_GE(field->height(), 50);
    }
}

TEST_F(TransferInputFieldTest, AnEmptyNumberLeavesBothButtonsGreyAndInertAndOneCharacterMakesThemUsable) {
    mountField();
    // Both buttons are clicked while the number is empty, and the journal must stay empty.
    field->attendedButton()->click();
    field->blindButton()->click();
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(fillOf(field->attendedButton()), grey);
    EXPECT_EQ(fillOf(field->blindButton()), grey);

    // A real key press goes through the line edit's own input handling, unlike setText.
    QTest::keyClick(field->numberEdit(), Qt::Key_5);
    EXPECT_TRUE(field->attendedButton()->isEnabled());
    EXPECT_TRUE(field->blindButton()->isEnabled());
    EXPECT_EQ(fillOf(field->attendedButton()), green);
    EXPECT_EQ(fillOf(field->blindButton()), orange) << "the theme's raised colour";
}

// Beside the details panel the column is 409 px: the buttons share it and
// the red edge that marks transfer mode stays in view.
TEST_F(TransferInputFieldTest, TheNumberEntryFitsTheColumnBesideTheDetailsPanelWithItsRedEdge) {
    mountField();
    // If the minimum width were larger than the column, the layout could not shrink the field and
    // its right edge would be cut off.
    EXPECT_LE(field->minimumSizeHint().width(), test_support::columnBesideDetailsWidth);
    EXPECT_EQ(field->width(), test_support::columnBesideDetailsWidth);
    const QImage image = field->grab().toImage();
    // Samples the second pixel from the right, near the top, where the edge is drawn and no button
    // reaches.
    EXPECT_EQ(image.pixelColor(image.width() - 2, 10), red);
    for (QPushButton* button : {field->attendedButton(), field->blindButton()}) {
        EXPECT_LE(button->mapTo(field, QPoint(button->width(), 0)).x(), field->width());
    }
}

TEST_F(TransferInputFieldTest, TheNumberStartsAsTheKnownTargetsNumber) {
    struct Case {
        const char* situation;
        CallDetails target;
        QString number;
    };
    const std::vector<Case> cases = {
        {"no target yet", CallDetails::unknown(), ""},
        {"a target of a running transfer", CallDetails::unknown("300", "example.test"), "300"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.situation);
        scope().set(transferringCallDetailsProvider, test.target);
        // A new field is built for each target because the starting number is what is tested. With
        // 300 in it, the attended button is usable without typing.
        TransferInputField made(scope(), talking);
        EXPECT_EQ(made.numberEdit()->text(), test.number);
        EXPECT_EQ(made.attendedButton()->isEnabled(), !test.number.isEmpty());
    }
}

// The last transfer was attended, so setting the kind to blind shows in the journal.
TEST_F(TransferInputFieldTest, BlindTransferWritesTheHandlesThenSendsTheReferToTheTypedNumber) {
    scope().set(transferTypeProvider, TransferType::attended);
    mountField();
    journalHandleWrites();
    // 300 is Anna's pin, so the details carry her name, while the request still goes to the
    // number's address.
    field->numberEdit()->setText("300");
    field->blindButton()->click();
    // The source is marked as held and the handles are filled before the transfer request goes
    // out, so the state already describes the transfer when the port is asked. No setHold request
    // is sent on this path.
    EXPECT_EQ(journal(), (Journal{"details(Anna Petrova, forTransfer)", "record(hold true, transferring true)",
                                  "type(blind)", "transferring(7)", "xfer(7, sip:300@example.test)"}));
    QCoreApplication::processEvents();
    EXPECT_EQ(field->mode(), Mode::blindStatus);
    EXPECT_EQ(field->transferringTo()->text(), "Transferring to Anna Petrova");
}

// Follows one attended transfer through both halves: placing the consultation call, then joining
// the two calls.
TEST_F(TransferInputFieldTest, AttendedTransferHoldsTheSourceAndDialsTheTargetThenHandsThePartyOverOnceItAnswers) {
    mountField();
    journalHandleWrites();
    field->numberEdit()->setText("555");
    field->attendedButton()->click();
    // The hold is requested first and recorded after it, and the new call is dialled last, when
    // the handles and the outgoing details are set. 555 matches no contact, so the number stands
    // in for the name.
    EXPECT_EQ(journal(),
              (Journal{"setHold(7)", "record(hold true, transferring true)", "details(555, forTransfer)",
                       "type(attended)", "transferring(7)", "outgoing(555)", "makeCall(sip:555@example.test)"}));
    QCoreApplication::processEvents();
    ASSERT_EQ(field->mode(), Mode::conference);
    EXPECT_EQ(field->conferenceLabel()->text(), "Conference with  ");
    // A zero-width space stands before, between and after the characters. It allows a line break
    // at each of them, so a long name without spaces can still wrap.
    EXPECT_EQ(field->targetName()->text(), QString::fromUtf8("\u200B5\u200B5\u200B5\u200B"));

    journal().clear();
    struct Step {
        const char* situation;
        std::optional<int> destination;
        telvox::PjsipInvState state;
        bool usable;
    };
    // The button needs both a consultation call in the handle and that call in the confirmed
    // state. The first step has a confirmed record but no handle, and the second has the handle
    // but a ringing call.
    for (const Step& step : std::vector<Step>{{"no consultation call yet", std::nullopt, pjsipInvStateConfirmed, false},
                                              {"the target rings", destination, pjsipInvStateEarly, false},
                                              {"the target answered", destination, pjsipInvStateConfirmed, true}}) {
        SCOPED_TRACE(step.situation);
        scope().set(callStateProvider(destination), CallState{.callId = destination, .state = step.state});
        scope().set(transferDestinationCallProvider, step.destination);
        QCoreApplication::processEvents();
        EXPECT_EQ(field->transferAbonentButton()->isEnabled(), step.usable);
        EXPECT_EQ(fillOf(field->transferAbonentButton()), step.usable ? green : grey);
        // Clicked in each step, so the one transfer in the journal also proves that the first two
        // clicks did nothing.
        field->transferAbonentButton()->click();
    }
    // The destination is written twice with the value 9 but appears once, since writing an
    // unchanged value notifies no listener.
    EXPECT_EQ(journal(), (Journal{"destination(9)", "transfer(7, 9)"}));
}

TEST_F(TransferInputFieldTest, CancelConferenceEndsTheConsultationTakesTheSourceOffHoldClearsTheTransferAndFoldsTheRow) {
    startTransfer(TransferType::attended);
    scope().set(transferDestinationCallProvider, std::optional(destination));
    // The source is on hold, as it would be during a consultation, so that taking it off hold
    // shows in the record.
    auto held = talking;
    held.hold = true;
    scope().set(callStateProvider(source), held);
    mountField();
    journalHandleWrites();
    EXPECT_EQ(fillOf(field->cancelConferenceButton()), red);
    field->cancelConferenceButton()->click();
    // The consultation call ends before the source is resumed. The handles are cleared next, and
    // the record leaves transfer mode last.
    EXPECT_EQ(journal(), (Journal{"hangupCall(9)", "reinvite(7, 1)", "destination(none)", "transferring(none)",
                                  "details(unknown)", "record(hold false, transferring false)"}));
    // The kind stays attended, and the field returns to number entry because no transferring call
    // is left.
    EXPECT_EQ(scope().read(transferTypeProvider), TransferType::attended);
    QCoreApplication::processEvents();
    EXPECT_EQ(field->mode(), Mode::numberEntry);
}

// Shows how far each action gets when the port does not know the source call.
TEST_F(TransferInputFieldTest, ACallTheCoreNoLongerKnowsStopsTheActionAtItsStepAndIsReported) {
    ErrorLog errors;
    screen.port().unknownCalls = {source};
    mountField();
    journalHandleWrites();
    field->numberEdit()->setText("300");
    field->attendedButton()->click();
    EXPECT_TRUE(journal().empty()) << "the hold is the first step";
    field->blindButton()->click();
    // A blind transfer writes its state before it sends the request, so these entries remain
    // although no xfer follows. The attended one fails at its very first request and leaves
    // nothing behind.
    EXPECT_EQ(journal(), (Journal{"details(Anna Petrova, forTransfer)", "record(hold true, transferring true)",
                                  "transferring(7)"}));
    // One message for each of the two presses.
    ASSERT_EQ(errors.messages.size(), 2u);
    EXPECT_NE(errors.messages.back().find("Expected non-null value."), std::string::npos) << errors.messages.back();
}

TEST_F(TransferInputFieldTest, TheBlindStatusLineReadsTheLastReportAndShowsAFailureInRed) {
    struct Case {
        std::optional<telvox::PjsipStatusCode> code;
        QString label;
        QString status;
        bool isError;
    };
    using enum telvox::PjsipStatusCode;
    // No report and an accepted report both read "System error" but count as no failure, so they
    // are not red. Busy changes the label before the status as well as the colour.
    const std::vector<Case> cases = {
        {std::nullopt, "Status: ", "System error", false},
        {pjsipScTrying, "Status: ", "Connecting to another side", false},
        {pjsipScAccepted, "Status: ", "System error", false},
        {pjsipScBusyHere, "Error transferring: ", "Busy", true},
    };
    startTransfer(TransferType::blind);
    // Each report both before the field is shown and while it is.
    mountField();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.label.toStdString() + test.status.toStdString());
        scope().set(callTransferParamsProvider,
                    test.code ? std::optional(telvox::OnCallTransferStatusParam{.statusCode = *test.code, .reason = {}})
                              : std::nullopt);
        // The mounted field learns of the report by listening, the fresh one by reading it while
        // it is built. Both ways must give the same text and colour.
        TransferInputField fresh(scope(), talking);
        fresh.show();
        for (TransferInputField* shown : {field, &fresh}) {
            EXPECT_EQ(shown->statusLabel()->text(), test.label);
            EXPECT_EQ(shown->statusText()->text(), test.status);
            EXPECT_EQ(drawsIn(shown->statusText(), red), test.isError);
        }
    }
}

TEST_F(TransferInputFieldTest, TheTargetsNameIsTheContactsForAKnownPinAndTheNumberOtherwise) {
    // 300 is in the directory and 301 is not, so the second row falls back to the number.
    for (const auto& [number, name] : std::vector<std::pair<std::string, QString>>{{"300", "Anna Petrova"},
                                                                                  {"301", "301"}}) {
        SCOPED_TRACE(number);
        // The previous round left a running transfer and a target behind. Without this reset the
        // new field would start with that number and in another mode.
        scope().set(transferringCallProvider, std::nullopt);
        scope().set(transferringCallDetailsProvider, CallDetails::unknown());
        TransferInputField made(scope(), talking);
        made.numberEdit()->setText(QString::fromStdString(number));
        made.blindButton()->click();
        EXPECT_EQ(made.transferringTo()->text(), "Transferring to " + name);
        // Changing the kind while the transfer runs turns the same field to the conference view,
        // so the name is checked in both places.
        scope().set(transferTypeProvider, TransferType::attended);
        // The zero-width spaces that allow wrapping are removed before the comparison.
        EXPECT_EQ(QString(made.targetName()->text()).remove(QChar(0x200B)), name);
    }
}

TEST(FitTextLabelTest, PicksTheLargestSizeThatFitsAndCutsWithATooltipBelowTheSmallest) {
    // This test has no screen fixture, so the process is prepared here before the first widget and
    // font are made.
    test_support::prepareProcessForScreens();
    const QString name = QString::fromUtf8("Александра Константиновна Преображенская-Верхнеудинская");
    FitTextLabel label(18, 12);
    label.show();
    label.setText(name, "plain name");
    // Widths are measured with the label's own font, which keeps the cases valid whatever font the
    // machine provides.
    const auto advanceAt = [&](int size) {
        QFont font = label.font();
        font.setPixelSize(size);
        return QFontMetrics(font).horizontalAdvance(name);
    };
    struct Case {
        const char* situation;
        int width;
        int size;
        bool cut;
    };
    // The sizes go down one pixel at a time: one pixel short of the width for 18 gives 17. A width
    // that matches exactly still fits, as the row for 12 shows, and one pixel less leads to
    // cutting at the smallest size.
    const std::vector<Case> cases = {
        {"room to spare", advanceAt(18) + 10, 18, false},
        {"just too narrow for 18", advanceAt(18) - 1, 17, false},
        {"fits only at 12", advanceAt(12), 12, false},
        {"too narrow even at 12", advanceAt(12) - 1, 12, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.situation);
        label.resize(test.width, 30);
        // The label is given an event loop turn to react to the new width before its size is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(label.shownPixelSize(), test.size);
        EXPECT_EQ(label.shownText().endsWith(QString::fromUtf8("…")), test.cut);
        // The full name is offered as a tooltip only when part of it is cut off.
        EXPECT_EQ(label.toolTip().contains("plain name"), test.cut);
    }
}

}  // namespace
}  // namespace corvala
