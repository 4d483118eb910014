#pragma once

#include <QAbstractListModel>
#include <cstdint>
#include <optional>
#include <string>

#include "app/features/history/state/paging_controller.h"

namespace corvala {

// One list of the history screen as a model over its pager's paging
// controller: a row per loaded entry, and more rows asked for through
// canFetchMore/fetchMore. A page appended below or an entry put on top
// inserts just those rows; any other change of the paging state (a reset)
// resets the model. GUI thread only.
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

    explicit HistoryListModel(PagingController& paging, QObject* parent = nullptr);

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

    PagingController& paging_;
    int count_ = 0;
    std::string firstId_;
    std::string lastId_;
    // The page key asked for and not answered yet.
    std::optional<std::int64_t> requested_;
};

}  // namespace corvala
