// The transfer input driving real blind and attended transfers: the source
// call's party is a sipp behind the registrar, the attended transfer's target
// another.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <regex>

#include "app/features/calls/screens/transfer_input_field.h"
#include "app/features/calls/state/dialling.h"
#include "app/features/calls/state/transfer.h"
#include "tests/app/shell/sip/sip_screen_fixture.h"

namespace corvala {
namespace {

using enum telvox::PjsipInvState;
using test_support::Sipp;
using test_support::waitUntil;

// Counts matches that do not overlap: "aa" occurs twice in "aaaa", at 0 and 2. The part must not
// be empty, because the search moves on by its length.
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

class TransferThroughSipp : public SipScreenFixture {
protected:
    // A sipp registered as 102 running the scenario, called and answered; the
    // call is then put into transfer mode and the field mounted under it.
    std::unique_ptr<Sipp> callInTransferMode(const std::string& scenario) {
        auto [party, id] = answeredBy102(scenario);
        // Without a call, source stays -1 and field stays null. The explicit move is needed
        // because a structured binding is not moved implicitly on return, and a unique_ptr cannot
        // be copied.
        if (!id) return std::move(party);
        source = *id;
        // This is a changed copy of the call's state. It is written back before the field is
        // built, so the provider and the field both start with isTransferring set.
        auto record = scope().read(callStateProvider(source));
        record.isTransferring = true;
        scope().set(callStateProvider(source), record);
        field = new TransferInputField(scope(), record);
        mount(field, QSize(test_support::columnBesideDetailsWidth, 120));
        return std::move(party);
    }

    void typeTarget() { QTest::keyClicks(field->numberEdit(), "301"); }

    // The consultation call, once the target answered and the field lets it be handed over.
    bool targetAnswered() {
        // The destination is tested first because stateOf needs its id. The button is part of the
        // condition because a click on a disabled button does nothing.
        return waitUntil([&] {
            const auto destination = scope().read(transferDestinationCallProvider);
            return destination && stateOf(*destination) == pjsipInvStateConfirmed &&
                   field->transferAbonentButton()->isEnabled();
        });
    }

    int source = -1;
    TransferInputField* field = nullptr;
};

TEST_F(TransferThroughSipp, BlindTransferRefersTheSourceToTheTypedNumberAndShowsTheReportedStatus) {
    auto party = callInTransferMode("uas_refer_trying");
    typeTarget();
    QTest::mouseClick(field->blindButton(), Qt::LeftButton);
    // Checked without waiting, so the click itself has to switch the mode.
    EXPECT_EQ(field->mode(), TransferInputField::Mode::blindStatus);
    EXPECT_EQ(field->transferringTo()->text(), "Transferring to 301");
    // The status labels are read after this wait, since the transfer parameters arrive while the
    // SIP exchange is running.
    ASSERT_TRUE(waitUntil([&] { return scope().read(callTransferParamsProvider).has_value(); }));
    EXPECT_EQ(field->statusLabel()->text(), "Status: ");
    EXPECT_EQ(field->statusText()->text(), "Connecting to another side");
    ASSERT_TRUE(party->passed()) << "REFER, NOTIFY and the BYE that gives the call up: " << party->output();
    // The address must be followed by a closing bracket or the end of the line, so a port or
    // parameter after the host would fail the match.
    EXPECT_TRUE(std::regex_search(party->messages(), std::regex("Refer-To: <?sip:301@127\\.0\\.0\\.1[>\r]")))
        << party->messages();
}

TEST_F(TransferThroughSipp, AttendedTransferHoldsTheSourceConsultsTheTargetAndRefersWithReplaces) {
    auto party = callInTransferMode("uas_hold_refer_replaces");
    // The target registers before the attended button is pressed, so the registrar already knows
    // where to send the consultation call.
    auto target = answeringAs("301");
    typeTarget();
    QTest::mouseClick(field->attendedButton(), Qt::LeftButton);
    EXPECT_EQ(field->mode(), TransferInputField::Mode::conference);
    ASSERT_TRUE(targetAnswered());
    QTest::mouseClick(field->transferAbonentButton(), Qt::LeftButton);
    ASSERT_TRUE(party->passed()) << "hold, REFER with Replaces, NOTIFYs and BYE: " << party->output();
    ASSERT_TRUE(waitUntil([&] { return !scope().read(transferringCallProvider).has_value(); }))
        << "the transfer is cleared at its 200";
    EXPECT_NE(target->messages().find("INVITE sip:301@127.0.0.1"), std::string::npos) << target->messages();
    // The target's scenario ends with a BYE, so calls still listed are hung up here before its
    // result is checked.
    for (int id : scope().read(callIdsProvider)) scope().read(callControlPortProvider)->hangupCall(id);
    EXPECT_TRUE(target->passed()) << target->output();
}

TEST_F(TransferThroughSipp, CancelConferenceEndsTheConsultationAndResumesTheSource) {
    auto party = callInTransferMode("uas_hold");
    auto target = answeringAs("301");
    typeTarget();
    QTest::mouseClick(field->attendedButton(), Qt::LeftButton);
    ASSERT_TRUE(targetAnswered());
    QTest::mouseClick(field->cancelConferenceButton(), Qt::LeftButton);
    // The target's result comes first: its BYE shows that the consultation ended, and the source
    // call is examined after that.
    ASSERT_TRUE(target->passed()) << "the consultation call got its BYE: " << target->output();
    EXPECT_EQ(field->mode(), TransferInputField::Mode::numberEntry);
    EXPECT_FALSE(scope().read(callStateProvider(source)).isTransferring);
    // The three ACKs belong to the first INVITE, the one that puts the call on hold and the one
    // that resumes it. Waiting for the third ensures that the last INVITE is in the trace before
    // it is cut out below.
    ASSERT_TRUE(waitUntil([&] { return occurrences(party->messages(), "ACK sip:") == 3; }))
        << "the call, its hold and its resumption acknowledged: " << party->messages();
    const std::string messages = party->messages();
    // Cutting from the last INVITE leaves out the hold, whose own a=sendonly would otherwise be
    // found.
    const std::string resumption = messages.substr(messages.rfind("INVITE sip:"));
    EXPECT_EQ(resumption.find("a=sendonly"), std::string::npos) << resumption;
    // The source call has to survive the cancelled consultation, because its party still waits for
    // this BYE.
    scope().read(callControlPortProvider)->hangupCall(source);
    EXPECT_TRUE(party->passed()) << "held, resumed, then ended: " << party->output();
}

}  // namespace
}  // namespace corvala
