#pragma once

#include <QAbstractListModel>
#include <memory>
#include <string>

#include "app/features/history/state/paging_controller.h"
#include "platform/state/scope.h"

namespace corvala {

// One list of the history screen as a model over the paging state of its
// call type: a row per loaded entry, and more rows asked for through
// canFetchMore/fetchMore, which asks the type's pager. A page appended below
// or an entry put on top inserts just those rows; any other change of the
// paging state (a reset) resets the model. GUI thread only.
class HistoryListModel : public QAbstractListModel {
    Q_OBJECT
public:
    // What the list shows besides its rows.
    enum class Status {
        loadingFirstPage,
        firstPageFailed,
        empty,
        loaded,      // more pages may follow
        loadingNextPage,
        nextPageFailed,
        lastPageReached,
    };

    HistoryListModel(platform::state::Scope& scope, CallType kind, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;

    const nimbo::CallHistory& entry(int row) const;
    Status status() const;

signals:
    void statusChanged();

private:
    void follow();

    const PagingState& paging() const { return paging_->state(); }

    platform::state::Scope& scope_;
    CallType kind_;
    std::shared_ptr<PagingController> paging_;
    int count_ = 0;
    std::string firstId_;
    std::string lastId_;
};

}  // namespace corvala
