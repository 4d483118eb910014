/*
 * Shows one call kind's history as a scrolling column of rows with a status footer. The pager's
 * entries reach the view through the list model, whose signals add rows, rebuild them or refresh
 * the footer. Scrolling, a changed scroll range and a new status all lead to fetchMoreWhenAtEnd,
 * which asks the model for the next page. The search query is passed on to the rows and also picks
 * the wording of the notes.
 */
#include "app/pages/history/history_call_type.h"

#include <QLabel>
#include <QScrollBar>
#include <algorithm>
#include <QVBoxLayout>

#include "app/components/messages.h"
#include "app/components/spinlib.h"
#include "app/instance/instance_handles.h"
#include "app/pages/history/history_list_model.h"
#include "app/pages/history/history_row.h"
#include "app/state/contacts/search_query.h"
#include "app/state/history/history_controller.h"
#include "app/state/history/history_view_state.h"
#include "platform/state/bind.h"

namespace corvala {
namespace {

// Rows closer than this to the bottom of the view ask for the next page.
constexpr int kFetchAheadPx = 200;
// Upper limit of the minimum width given to a note's label.
constexpr int kNoteWidth = 360;

}  // namespace

HistoryMessage::HistoryMessage(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
    setObjectName(QStringLiteral("message"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 15, 16, 8);
    auto* note = new components::StaticTextMessage(components::StaticTextMessageType::error, text);
    // A wrapping label would be laid out at its guessed width and lose its
    // second line: a note is as wide as its text, up to the list's width.
    if (auto* label = note->findChild<QLabel*>()) {
        // A text 200 px wide gets 202, two pixels to spare; one of 500 px gets 360 and wraps.
        label->setMinimumWidth(std::min(label->fontMetrics().horizontalAdvance(text) + 2, kNoteWidth));
    }
    column->addWidget(note, 0, Qt::AlignHCenter);
}

// pager_ is declared before model_ and so is set first, which the model's construction relies on.
// Holding it as a shared pointer keeps the controller alive as long as this view.
HistoryCallType::HistoryCallType(platform::state::Scope& scope, CallType kind, QWidget* parent)
    : QScrollArea(parent), scope_(scope), pager_(scope.notifier(historyProvider(kind))),
      model_(new HistoryListModel(pager_->pagingController(), this)) {
    setObjectName(QString::fromStdString(std::string(platform::enumName(kind))));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    rows_ = new QVBoxLayout;
    rows_->setSpacing(0);
    column->addLayout(rows_);
    footer_ = new QVBoxLayout;
    column->addLayout(footer_);
    // Takes up the spare height, so that a few rows stay at the top instead of spreading out.
    column->addStretch(1);
    setWidget(content);

    connect(model_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { insertRows(first, last); });
    connect(model_, &QAbstractItemModel::modelReset, this, &HistoryCallType::rebuildRows);
    connect(model_, &HistoryListModel::statusChanged, this, &HistoryCallType::showStatus);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &HistoryCallType::fetchMoreWhenAtEnd);
    // The range is watched too: rows that come or go can bring the end into view without moving
    // the bar's value.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &HistoryCallType::fetchMoreWhenAtEnd);

    // A new query goes to the rows already made, and the footer is redone because its notes may
    // quote it. Later rows get query_ when they are made.
    platform::state::watch(this, scope_, [this](platform::state::Ref& ref) {
        query_ = QString::fromStdString(ref.watch(searchQueryProvider));
        for (int index = 0; index < rowCount(); ++index) row(index)->setQuery(query_);
        showStatus();
    });
    // Entries the model held before the signals were connected get their rows here.
    rebuildRows();
}

HistoryCallType::~HistoryCallType() = default;

int HistoryCallType::rowCount() const { return rows_->count(); }

// The index must lie in 0 to rowCount() - 1, as itemAt gives null outside it. The cast holds
// because insertRows puts nothing but HistoryRow widgets into rows_.
HistoryRow* HistoryCallType::row(int index) const {
    return static_cast<HistoryRow*>(rows_->itemAt(index)->widget());
}

// showStatus leaves at most one item in the footer, so the first is enough; a progress ring fails
// the cast and gives null.
HistoryMessage* HistoryCallType::message() const {
    return footer_->count() == 0 ? nullptr : qobject_cast<HistoryMessage*>(footer_->itemAt(0)->widget());
}

// Goes upwards so that each row lands at its model index: for 2 to 4, row 2 is in place before 3
// goes in behind it. Rows before first must already be there.
void HistoryCallType::insertRows(int first, int last) {
    for (int index = first; index <= last; ++index) {
        const auto& entry = model_->entry(index);
        auto* added = new HistoryRow(scope_, entry, query_, [this](HistoryRow& row) { opened(row); });
        rows_->insertWidget(index, added);
        // An entry made anew is found again by its id, so the open one stays open over a rebuild.
        if (expandedId_ == entry.id) added->setOpen(true);
    }
}

// Deleting the rows also nulls open_, a QPointer, while expandedId_ survives and lets insertRows
// reopen the same entry.
void HistoryCallType::rebuildRows() {
    while (QLayoutItem* item = rows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (model_->rowCount() > 0) insertRows(0, model_->rowCount() - 1);
    showStatus();
}

// Closes the row opened before, if it still exists, so that one row at most is open. The test
// against the row itself keeps it from closing what was just opened.
void HistoryCallType::opened(HistoryRow& row) {
    if (open_ && open_ != &row) open_->setOpen(false);
    open_ = &row;
    expandedId_ = row.entry().id;
}

void HistoryCallType::showStatus() {
    // Emptied first in all states, so that notes and rings do not pile up; in the loaded state the
    // footer stays empty.
    while (QLayoutItem* item = footer_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto& texts = scope_.read(textsProvider);
    const HistoryDateTexts dates = scope_.read(historyDateFormattedFilterProvider);
    const QString from = QString::fromStdString(dates.from);
    const QString to = QString::fromStdString(dates.to);
    using enum HistoryListModel::Status;
    switch (model_->status()) {
        case loadingFirstPage:
        case loadingNextPage:
            footer_->addWidget(new components::CircularProgress(36), 0, Qt::AlignHCenter);
            break;
        case firstPageFailed:
        case nextPageFailed:
            footer_->addWidget(new HistoryMessage(texts.errorDataLoading()));
            break;
        case empty:
            // Without a query the note speaks of the chosen dates alone; with one it names the
            // query and both dates.
            footer_->addWidget(new HistoryMessage(query_.isEmpty() ? texts.historyNothingFoundInChosenDateRagne()
                                                                   : texts.historyNothingFoundForQuery(query_, from, to)));
            break;
        case lastPageReached:
            footer_->addWidget(new HistoryMessage(query_.isEmpty()
                                                      ? texts.historyNothingMoreFoundInChosenDateRange()
                                                      : texts.historyNothingMoreFoundForQuery(query_, from, to)));
            break;
        case loaded:
            break;
    }
    // A page too short to fill the view may leave the end in sight with the bar unmoved, so the
    // next page is asked for from here as well.
    fetchMoreWhenAtEnd();
}

// With a maximum of 1000, a value of 790 leaves 210 px and waits, while 800 leaves 200 and
// fetches. When all rows fit, both are 0 and the fetch is tried too; canFetchMore has the last
// word.
void HistoryCallType::fetchMoreWhenAtEnd() {
    const QScrollBar* bar = verticalScrollBar();
    if (bar->maximum() - bar->value() > kFetchAheadPx) return;
    if (model_->canFetchMore()) model_->fetchMore();
}

}  // namespace corvala
