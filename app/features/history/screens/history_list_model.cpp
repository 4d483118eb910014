/*
 * Turns the paging state of one call type into a flat Qt list model. The entries stay in the
 * paging state; the model keeps a row count and the ids of the first and last entry, and compares
 * these with each new state to tell added rows from a replaced list. A view pulls more pages
 * through canFetchMore() and fetchMore(), and the changed state comes back through the listener to
 * follow().
 */
#include "app/features/history/screens/history_list_model.h"

#include "app/features/history/screens/history_party.h"
#include "app/features/history/state/history_controller.h"
#include "platform/state/bind.h"

namespace corvala {
namespace {

const std::vector<nimbo::CallHistory> noEntries;

// With no itemList yet, the shared empty vector stands in, so callers get a reference either way
// and nothing is copied. Otherwise it points into the state's own list, so use it before the state
// changes.
const std::vector<nimbo::CallHistory>& entriesOf(const PagingState& state) {
    return state.itemList ? *state.itemList : noEntries;
}

}  // namespace

HistoryListModel::HistoryListModel(platform::state::Scope& scope, CallType kind, QObject* parent)
    : QAbstractListModel(parent), scope_(scope), kind_(kind), paging_(scope.notifier(pagingControllerProvider(kind))) {
    // The pager may already hold entries when the model is made, so the count and the end ids
    // start from them and the first follow() has real values to compare with.
    const auto& entries = entriesOf(paging());
    count_ = static_cast<int>(entries.size());
    if (!entries.empty()) {
        firstId_ = entries.front().id;
        lastId_ = entries.back().id;
    }
    platform::state::listen(this, scope_, pagingControllerProvider(kind), [this](const PagingState&) { follow(); });
    // Made now, if not yet: from then on it resets the list on a new search
    // text or date range.
    scope_.notifier(historyProvider(kind_));
}

// The list is flat: a valid parent is a row, and rows have no children.
int HistoryListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count_; }

QVariant HistoryListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count_ || role != Qt::DisplayRole) return {};
    return historyTitle(entry(index.row()).abonent);
}

// Reads the live paging state, not a copy; at() throws std::out_of_range for a row beyond the
// current list.
const nimbo::CallHistory& HistoryListModel::entry(int row) const { return entriesOf(paging()).at(row); }

bool HistoryListModel::canFetchMore(const QModelIndex& parent) const {
    const PagingState& state = paging();
    // An error stops further requests for as long as it stands, and a requestedPageKey means a
    // page is already being asked for, so it isn't asked for twice.
    return !parent.isValid() && state.nextPageKey && !state.error && !state.requestedPageKey;
}

void HistoryListModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    scope_.notifier(historyProvider(kind_))->pageRequester(*paging().nextPageKey);
}

HistoryListModel::Status HistoryListModel::status() const {
    const PagingState& state = paging();
    if (!state.itemList) {
        if (state.error) return Status::firstPageFailed;
        return Status::loadingFirstPage;
    }
    // An error outranks the page keys: with 20 rows loaded it gives nextPageFailed, with none
    // firstPageFailed.
    if (state.error) return count_ == 0 ? Status::firstPageFailed : Status::nextPageFailed;
    if (!state.nextPageKey) return count_ == 0 ? Status::empty : Status::lastPageReached;
    return state.requestedPageKey ? Status::loadingNextPage : Status::loaded;
}

void HistoryListModel::follow() {
    const auto& entries = entriesOf(paging());
    const int count = static_cast<int>(entries.size());
    // With 20 old rows and 30 new ones, added is 10. An append then needs the old ends at
    // entries[0] and entries[19], a prepend at entries[10] and entries[29]. keepsOld also keeps
    // these indexes within the list.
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
        // Taken when the list shrank, its ends changed or there were no old rows. Testing count_
        // == 0 before front() and back() matters: past it, count equals count_ and is above zero,
        // so the list isn't empty.
        beginResetModel();
        count_ = count;
        endResetModel();
    }
    // The ids change only now because the comparisons above need the old ones.
    firstId_ = entries.empty() ? std::string() : entries.front().id;
    lastId_ = entries.empty() ? std::string() : entries.back().id;
    // Sent even when no row changed, since a page request that starts or fails alters status()
    // alone.
    emit statusChanged();
}

}  // namespace corvala

#include "moc_history_list_model.cpp"
