#pragma once

#include <QPoint>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "app/core/models/call_records.h"
#include "app/ui/icons/svg_gen_image.h"
#include "platform/state/scope.h"

class QWidget;

namespace corvala {

struct ContactMenuAction {
    QString text;
    icons::SvgGenImage icon;
    std::function<void()> run;
};

// The actions of a contact's menu for the details: "Start transfer" first
// while one call is up and no transfer runs, then "Chat" for a domain user.
std::vector<ContactMenuAction> generateButtons(QWidget& context, platform::state::Scope& scope,
                                               const CallDetails& details);

// Opens a call's transfer controls with the details as the target: the queue
// call being handled, or else the call the user chooses (transferToAlert).
void startTransfer(QWidget& context, platform::state::Scope& scope, const CallDetails& details);

// Opens the menu of generateButtons at the point of the screen through the
// window's menu host; nothing opens without details or without actions.
void openContactMenu(QWidget& context, platform::state::Scope& scope, const std::optional<CallDetails>& details,
                     QPoint globalPos);

}  // namespace corvala
