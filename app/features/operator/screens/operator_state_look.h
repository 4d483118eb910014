#pragma once

#include <QColor>
#include <QString>
#include <optional>
#include <vector>

#include "app/core/models/call_records.h"
#include "app/core/models/presence_records.h"
#include "app/ui/icons/svg_gen_image.h"

namespace l10n {
class CorvalaLocalizations;
}

namespace corvala {

// What a button of the operator panel does when pressed.
enum class OperatorAction { takeBreak, endState, readyForCalls, acceptCall, declineCall, toggleTransfer, stopCall };

struct OperatorButton {
    OperatorAction action = OperatorAction::takeBreak;
    QString text{};
    bool smallText = false;  // "Cancel conference" needs the smaller type to fit

    friend bool operator==(const OperatorButton&, const OperatorButton&) = default;
};

// The panel's state row and buttons.
struct OperatorStateLook {
    icons::SvgGenImage icon{QString()};
    QColor iconColour{};
    QString text{};
    QColor textColour{};
    std::vector<OperatorButton> buttons{};

    friend bool operator==(const OperatorStateLook&, const OperatorStateLook&) = default;
};

// What the look is decided by. `acdCall` is the current distribution call's
// record, absent while there is none.
struct OperatorSituation {
    std::optional<AppPresence> presence;
    bool readyForCalls = false;
    std::optional<CallState> acdCall;
    QString caller{};
    // The distribution call's own attended transfer has its consultation call.
    bool hasTransferDestination = false;
};

// The state table: its first row always applies, and every later row that
// applies replaces icon, text and buttons. State words are compared exactly:
// "online" is not "Online" and not one of the operator words either. An
// operator not ready for calls, with no presence or "Online", is shown as
// away and not ready ("Awaiting for operator"), never as waiting for a call.
OperatorStateLook operatorStateLook(const OperatorSituation& situation, const l10n::CorvalaLocalizations& texts);

// The caller as the panel names them: the contact's name, or the number for
// a caller the directory does not know.
QString callerOf(const CallDetails& details);

}  // namespace corvala
