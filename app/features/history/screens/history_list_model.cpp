#include "app/features/history/screens/history_list_model.h"

#include "app/features/history/screens/history_party.h"

namespace corvala {
namespace {

const std::vector<nimbo::CallHistory> noEntries;

const std::vector<nimbo::CallHistory>& entriesOf(const PagingState& state) {
    return state.itemList ? *state.itemList : noEntries;
}

}  // namespace

HistoryListModel::HistoryListModel(PagingController& paging, QObject* parent) : QAbstractListModel(parent), paging_(paging) {
    const auto& entries = entriesOf(paging_.value());
    count_ = static_cast<int>(entries.size());
    if (!entries.empty()) {
        firstId_ = entries.front().id;
        lastId_ = entries.back().id;
    }
    connect(&paging_, &PagingController::stateChanged, this, &HistoryListModel::follow);
    connect(&paging_, &PagingController::pageRequested, this, [this](std::int64_t key) {
        requested_ = key;
        emit statusChanged();
    });
}

int HistoryListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count_; }

QVariant HistoryListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count_ || role != Qt::DisplayRole) return {};
    return historyTitle(entry(index.row()).abonent);
}

const nimbo::CallHistory& HistoryListModel::entry(int row) const { return entriesOf(paging_.value()).at(row); }

bool HistoryListModel::canFetchMore(const QModelIndex& parent) const {
    const PagingState& state = paging_.value();
    return !parent.isValid() && state.nextPageKey && !state.error && requested_ != state.nextPageKey;
}

void HistoryListModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    paging_.notifyPageRequestListeners(*paging_.value().nextPageKey);
}

HistoryListModel::Status HistoryListModel::status() const {
    const PagingState& state = paging_.value();
    const bool waiting = state.nextPageKey && requested_ == state.nextPageKey;
    if (!state.itemList) {
        if (state.error) return Status::firstPageFailed;
        return Status::loadingFirstPage;
    }
    if (state.error) return count_ == 0 ? Status::firstPageFailed : Status::nextPageFailed;
    if (!state.nextPageKey) return count_ == 0 ? Status::empty : Status::lastPageReached;
    return waiting ? Status::loadingNextPage : Status::loaded;
}

void HistoryListModel::follow() {
    const PagingState& state = paging_.value();
    const auto& entries = entriesOf(state);
    const int count = static_cast<int>(entries.size());
    // The key asked for is answered once the key moved on or the answer failed;
    // a reset drops the pages on their way.
    if (!state.itemList || requested_ != state.nextPageKey || state.error) requested_.reset();
    const bool keepsOld = count_ > 0 && count > count_;
    const int added = count - count_;
    if (keepsOld && entries.front().id == firstId_ && entries[count_ - 1].id == lastId_) {
        beginInsertRows({}, count_, count - 1);
        count_ = count;
        endInsertRows();
    } else if (keepsOld && entries[added].id == firstId_ && entries.back().id == lastId_) {
        beginInsertRows({}, 0, added - 1);
        count_ = count;
        endInsertRows();
    } else if (count != count_ || count_ == 0 || entries.front().id != firstId_ || entries.back().id != lastId_) {
        beginResetModel();
        count_ = count;
        endResetModel();
    }
    firstId_ = entries.empty() ? std::string() : entries.front().id;
    lastId_ = entries.empty() ? std::string() : entries.back().id;
    emit statusChanged();
}

}  // namespace corvala
