#pragma once

#include <QCoro/QCoroTask>

#include "platform/state/declare.h"

namespace corvala {

// Takes the main window back to the signed-out state, in this order: closes
// the web panels (operator cards, account, invite), every child window, the
// queue counter; un-maximises the window and narrows it to the signed-in
// width; closes the details; drops the authorisation; forgets the five
// subscription stores; clears the account's buddies and unregisters it;
// forgets the registration result, the menu entry and the contact copies;
// tells the SIP engine it is not ready and stops its OPTIONS pings. Every
// step runs even when one before it failed (the failure is logged), so a
// network fault never leaves the user half signed in. Calls are not hung up.
// Main window only; `ref` must outlive the returned task.
QCoro::Task<> signOut(platform::state::Ref& ref);

}  // namespace corvala
