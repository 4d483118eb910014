#pragma once

#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "app/core/models/app_enums.h"
#include "nimbo_api/call_history_records.h"
#include "platform/state/scope.h"

class QVBoxLayout;

namespace corvala {

class HistoryListModel;
class HistoryRowBody;
class HistoryRowsView;

// A note of a history list ("Error loading data"): the error note, centred,
// 15 px below the top.
class HistoryMessage : public QWidget {
    Q_OBJECT
public:
    explicit HistoryMessage(const QString& text, QWidget* parent = nullptr);
    const QString& text() const { return text_; }

private:
    QString text_;
};

// The list of one call kind on the history screen: a row per loaded entry
// of that kind's pager, the next page asked for when the end of the rows
// comes into view, and below the rows a progress ring while a page loads or
// the note of a failed, empty or last page. A click on a row's header opens
// it (closing the open one) or closes it; a right click offers the chat
// with a domain user. The open row stays open (by its entry) when the list
// is reloaded.
class HistoryCallType : public QWidget {
    Q_OBJECT
public:
    HistoryCallType(platform::state::Scope& scope, CallType kind, QWidget* parent = nullptr);
    ~HistoryCallType() override;

    HistoryListModel& model() const { return *model_; }
    HistoryRowsView& view() const { return *view_; }
    int rowCount() const;
    const nimbo::CallHistory& entry(int row) const;
    // The open row (-1 for none) and what it shows below its header.
    int openRow() const;
    HistoryRowBody* openBody() const;
    // Opens the row, closing the open one; -1 closes the open one.
    void setOpenRow(int row);
    // The note below the rows; null while a page loads or more may follow.
    HistoryMessage* message() const;

private:
    void reopenAmong(int first, int last);
    void openMenu(int row, QPoint globalPos);
    void showStatus();
    void fetchMoreWhenAtEnd();

    platform::state::Scope& scope_;
    HistoryListModel* model_;
    HistoryRowsView* view_;
    QVBoxLayout* footer_;
    QString query_;
    std::optional<std::string> expandedId_;
};

}  // namespace corvala
