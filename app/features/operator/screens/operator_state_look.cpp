#include "app/features/operator/screens/operator_state_look.h"

#include "app/core/l10n/corvala_localizations.h"
#include "app/ui/icons/icon_storage.h"

namespace corvala {
namespace {

const QColor green(0x57, 0xD9, 0xB7);
const QColor red(0xEB, 0x37, 0x28);
const QColor nearWhite(0xF8, 0xF8, 0xF8);
const QColor white(Qt::white);

bool wordIs(const OperatorSituation& situation, const char* word) {
    return situation.presence && situation.presence->statusText == word;
}

QString transferButtonText(const OperatorSituation& situation, const l10n::CorvalaLocalizations& texts) {
    if (!situation.acdCall->isTransferring) return texts.transfer();
    return situation.hasTransferDestination ? texts.cancelConference() : texts.activeCallsStopTransfer();
}

}  // namespace

OperatorStateLook operatorStateLook(const OperatorSituation& situation, const l10n::CorvalaLocalizations& texts) {
    using enum OperatorAction;
    const auto& images = icons::IconStorage::x16();
    OperatorStateLook look{images.clock(), green, texts.operatorWwaitingForAcdCall(), white,
                           {{takeBreak, texts.operatorControlBreak()}}};
    if (wordIs(situation, "op_break")) {
        look = {images.call_pause_rounded(), red, texts.operatorStateBreak(), red,
                {{endState, texts.operatorControlStopPause()}}};
    }
    // Until the operator is ready (the card or the panel's button), queue
    // calls are turned away: waiting for one is not what the operator does.
    const bool waitingWord = !situation.presence || wordIs(situation, "Online");
    if (wordIs(situation, "op_away") || (waitingWord && !situation.readyForCalls)) {
        look = situation.readyForCalls
                   ? OperatorStateLook{images.status_away(), nearWhite, texts.statusAway(), nearWhite, {}}
                   : OperatorStateLook{images.message_attention(), nearWhite, texts.operatorWwaitingForOperator(),
                                       nearWhite, {{readyForCalls, texts.operatorReadyForAcceptCalls()}}};
    }
    if (situation.acdCall && wordIs(situation, "op_alerting")) {
        look = {images.history_incoming(), green, situation.caller, white,
                {{acceptCall, texts.opertorAcceptCall()}, {declineCall, texts.operatorDeclineCall()}}};
    }
    if (situation.acdCall && wordIs(situation, "op_connected")) {
        const bool conference = situation.acdCall->isTransferring && situation.hasTransferDestination;
        look = {images.micro(), green, situation.caller, white,
                {{toggleTransfer, transferButtonText(situation, texts), conference},
                 {stopCall, texts.operatorStopAcdCall()}}};
    }
    if (wordIs(situation, "op_aftercall")) {
        look = {images.status_op_aftercall(), green, texts.statusAfterCallWork(), white,
                {{endState, texts.operatorControlStopPause()}, {takeBreak, texts.operatorControlBreak()}}};
    }
    return look;
}

QString callerOf(const CallDetails& details) {
    return QString::fromStdString(details.contact.contactType == ContactType::unknown ? details.number.number
                                                                                      : details.contact.displayName);
}

}  // namespace corvala
