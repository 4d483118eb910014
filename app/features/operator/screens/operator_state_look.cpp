/*
 * Decides what the operator panel shows from a snapshot of presence, readiness and current call,
 * without reading or changing any state itself. operatorStateLook() starts from the waiting look
 * and lets a series of tests overwrite it, so their order settles which one wins. The button texts
 * for a running call come from transferButtonText(), and callerOf() supplies the name that callers
 * put into the situation beforehand.
 */
#include "app/features/operator/screens/operator_state_look.h"

#include "app/core/l10n/corvala_localizations.h"
#include "app/ui/icons/icon_storage.h"
#include "app/ui/styles/design.h"

namespace corvala {
namespace {

bool wordIs(const OperatorSituation& situation, const char* word) {
    // An absent presence matches no word, so callers need no check of their own.
    return situation.presence && situation.presence->statusText == word;
}

QString transferButtonText(const OperatorSituation& situation, const l10n::CorvalaLocalizations& texts) {
    // Reads acdCall without a check, so it may be called only when there is a call, as in the
    // "op_connected" row.
    if (!situation.acdCall->isTransferring) return texts.transfer();
    return situation.hasTransferDestination ? texts.cancelConference() : texts.activeCallsStopTransfer();
}

}  // namespace

OperatorStateLook operatorStateLook(const OperatorSituation& situation, const l10n::CorvalaLocalizations& texts) {
    using enum OperatorAction;
    const auto& images = icons::IconStorage::x16();
    const styles::BaseColors& colours = styles::DesignStorage::colors();
    const QColor green = colours.green();
    const QColor red = colours.red();
    const QColor nearWhite = colours.nearWhite();
    const QColor white = colours.white();
    // Also the look for a status word that none of the tests below names.
    OperatorStateLook look{images.clock(), green, texts.operatorWwaitingForAcdCall(), white,
                           {{takeBreak, texts.operatorControlBreak()}}};
    if (wordIs(situation, "op_break")) {
        look = {images.call_pause_rounded(), red, texts.operatorStateBreak(), red,
                {{endState, texts.operatorControlStopPause()}}};
    }
    // Until the operator is ready (the card or the panel's button), queue
    // calls are turned away: waiting for one is not what the operator does.
    const bool waitingWord = !situation.presence || wordIs(situation, "Online");
    // "Online" while ready fails this test and keeps the waiting look. "Online" while not ready
    // gets the button to become ready, and so does "op_away" while not ready; "op_away" while
    // ready shows the away state with no buttons.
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
        // True in exactly the case where transferButtonText() returns the cancel-conference text,
        // so the smaller type goes with that text alone; the two conditions must change together.
        const bool conference = situation.acdCall->isTransferring && situation.hasTransferDestination;
        look = {images.micro(), green, situation.caller, white,
                {{toggleTransfer, transferButtonText(situation, texts), conference},
                 {stopCall, texts.operatorStopAcdCall()}}};
    }
    // Unlike the two rows above, this one needs no current call.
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
