#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "app/models/call_records.h"
#include "app/models/contact_records.h"
#include "nimbo_api/call_history_records.h"
#include "platform/state/scope.h"

class QVBoxLayout;

namespace corvala {

// One entry of a history list: the direction picture, the party's name with
// the search text marked, the date and duration, and the picture of the
// directory the party came from. A click opens it (onOpen hears of it) to
// show the party's position and presence, a call button and, for a
// recorded call, the record player; a click on an open row closes it. The
// body is built on opening and dropped on closing, so a closed row holds no
// player. Right clicks offer the chat with a domain user.
class HistoryRow : public QWidget {
    Q_OBJECT
public:
    HistoryRow(platform::state::Scope& scope, const nimbo::CallHistory& entry, const QString& query,
               std::function<void(HistoryRow&)> onOpen, QWidget* parent = nullptr);

    const nimbo::CallHistory& entry() const { return entry_; }
    const Contact& party() const { return party_; }
    // What the call button dials.
    CallDetails callDetails() const;
    bool isOpen() const { return body_ != nullptr; }
    void setOpen(bool open);
    void setQuery(const QString& query);

private:
    QWidget* buildHeader(const QString& query);
    QWidget* buildBody();
    void openMenu(QPoint globalPos);

    platform::state::Scope& scope_;
    nimbo::CallHistory entry_;
    Contact party_;
    std::function<void(HistoryRow&)> onOpen_;
    QVBoxLayout* column_;
    QWidget* body_ = nullptr;
};

}  // namespace corvala
