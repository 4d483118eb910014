#pragma once

#include <QPointer>
#include <QScrollArea>
#include <memory>
#include <optional>
#include <string>

#include "app/models/app_enums.h"
#include "platform/state/scope.h"

class QVBoxLayout;

namespace corvala {

class HistoryController;
class HistoryListModel;
class HistoryRow;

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
// the note of a failed, empty or last page. Pages appended or entries put
// on top add just their rows; at most one row is open.
class HistoryCallType : public QScrollArea {
    Q_OBJECT
public:
    HistoryCallType(platform::state::Scope& scope, CallType kind, QWidget* parent = nullptr);
    ~HistoryCallType() override;

    HistoryListModel& model() const { return *model_; }
    int rowCount() const;
    HistoryRow* row(int index) const;
    // The note below the rows; null while a page loads or more may follow.
    HistoryMessage* message() const;

private:
    void insertRows(int first, int last);
    void rebuildRows();
    void opened(HistoryRow& row);
    void showStatus();
    void fetchMoreWhenAtEnd();

    platform::state::Scope& scope_;
    std::shared_ptr<HistoryController> pager_;
    HistoryListModel* model_;
    QVBoxLayout* rows_;
    QVBoxLayout* footer_;
    QString query_;
    std::optional<std::string> expandedId_;
    QPointer<HistoryRow> open_;
};

}  // namespace corvala
