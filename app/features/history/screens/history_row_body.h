#pragma once

#include <QWidget>

#include "app/core/models/call_records.h"
#include "app/core/models/contact_records.h"
#include "nimbo_api/call_history_records.h"
#include "platform/state/scope.h"

namespace corvala {

// What an open history row shows below its header: the party's position and
// presence, a call button and, for a recorded call, the record player. It
// exists only while its row is open, so a closed row holds no player.
class HistoryRowBody : public QWidget {
    Q_OBJECT
public:
    HistoryRowBody(platform::state::Scope& scope, const nimbo::CallHistory& entry, QWidget* parent = nullptr);

    const nimbo::CallHistory& entry() const { return entry_; }
    const Contact& party() const { return party_; }
    // What the call button dials.
    CallDetails callDetails() const;

private:
    platform::state::Scope& scope_;
    nimbo::CallHistory entry_;
    Contact party_;
};

}  // namespace corvala
