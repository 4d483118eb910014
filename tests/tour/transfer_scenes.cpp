/*
 * Shows the transfer input field in four situations by writing call and transfer state into the
 * fixture's scope and then building the field over that scope. Number entry writes no transfer and
 * types into the finished field instead. The other scenes first start a transfer, then add either
 * an answered second call or a reported status, and build the field last, so it finds the whole
 * situation in place.
 */
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/features/calls/screens/transfer_input_field.h"
#include "app/features/calls/state/calls.h"
#include "app/features/calls/state/transfer.h"
#include "scene_parts.h"
#include "scenes.h"

namespace tour {
namespace {

using enum telvox::PjsipInvState;

constexpr int source = 1;
constexpr int destination = 2;

corvala::CallState transferringCall(int call = source) {
    return {.callId = call, .isTransferring = true, .hold = true, .state = pjsipInvStateConfirmed};
}

QWidget* transferField(ScreenFixture& fixture, const QString& situation) {
    auto* column = new QVBoxLayout;
    column->setContentsMargins(16, 12, 16, 12);
    column->addWidget(caption(situation));
    // The field is given call 1 whatever the scope holds, so a transfer meant for this helper has
    // to be started on the default call.
    auto* field = new corvala::TransferInputField(fixture.scope(), transferringCall());
    column->addWidget(field);
    column->addStretch();
    return page(column);
}

// A running transfer of the call to the target of that name.
void startTransfer(ScreenFixture& fixture, corvala::TransferType type, const std::string& name, int call = source) {
    auto target = corvala::CallDetails::unknown("300", "example.test");
    target.contact.displayName = name;
    target.forTransfer = true;
    // The call's state and the transferring-call entry below must carry the same id, since
    // together they describe one transfer.
    fixture.scope().set(corvala::callStateProvider(call), transferringCall(call));
    fixture.scope().set(corvala::transferringCallDetailsProvider, target);
    fixture.scope().set(corvala::transferTypeProvider, type);
    fixture.scope().set(corvala::transferringCallProvider, std::optional(call));
}

QWidget* blindStatus(ScreenFixture& fixture, telvox::PjsipStatusCode code, const QString& situation) {
    startTransfer(fixture, corvala::TransferType::blind, "Anna Petrova");
    fixture.scope().set(corvala::callTransferParamsProvider,
                        std::optional(telvox::OnCallTransferStatusParam{.statusCode = code, .reason = {}}));
    return transferField(fixture, situation);
}

}  // namespace

// The target's call is fixed at id 2, so the transferred call must have another id; otherwise the
// second write would replace its transferring state with a plain confirmed one.
void answeredAttendedTransfer(ScreenFixture& fixture, int call, const std::string& name) {
    startTransfer(fixture, corvala::TransferType::attended, name, call);
    fixture.scope().set(corvala::callStateProvider(destination),
                        corvala::CallState{.callId = destination, .state = pjsipInvStateConfirmed});
    fixture.scope().set(corvala::transferDestinationCallProvider, std::optional(destination));
}

QWidget* transferNumberEntry(ScreenFixture& fixture) {
    QWidget* scene = transferField(fixture, QStringLiteral("Number entry, 300 typed"));
    // The text goes into the first line edit found under the scene. One must exist, as the result
    // is not checked, and setText emits textChanged but not textEdited.
    scene->findChild<QLineEdit*>()->setText(QStringLiteral("300"));
    return scene;
}

QWidget* transferConference(ScreenFixture& fixture) {
    answeredAttendedTransfer(fixture, source, "Александра Константиновна Преображенская-Верхнеудинская");
    return transferField(fixture, QStringLiteral("Conference, the target answered; a long name shrunk, then cut"));
}

QWidget* transferBlindStatus(ScreenFixture& fixture) {
    return blindStatus(fixture, telvox::PjsipStatusCode::pjsipScTrying, QStringLiteral("Blind transfer, 100 reported"));
}

QWidget* transferBlindError(ScreenFixture& fixture) {
    return blindStatus(fixture, telvox::PjsipStatusCode::pjsipScBusyHere,
                       QStringLiteral("Blind transfer, 486 reported"));
}

}  // namespace tour
