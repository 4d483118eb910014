#pragma once

#include <QCoroTask>
#include <variant>

#include "app/models/app_enums.h"
#include "platform/state/declare.h"
#include "platform/state/notifier.h"

namespace corvala {

// The pager of the call history of one call type. It holds no entries yet:
// the history screen brings them.
class HistoryController : public platform::state::Notifier<std::monostate> {
public:
    HistoryController(platform::state::Ref& ref, CallType) : Notifier(ref) {}

    // Puts the day's newest entries of its type that it does not show yet at
    // the top of its list. Callers do not wait for it.
    virtual QCoro::Task<> fetchLastHistoryAndInsert() { co_return; }
};

// One pager per call type, for the life of the window.
inline const auto historyProvider = platform::state::notifierFamily<CallType, HistoryController>();

}  // namespace corvala
