#pragma once

#include <QObject>

#include <cstdint>
#include <exception>
#include <optional>
#include <vector>

#include "nimbo_api/call_history_records.h"

namespace corvala {

// What a paged list of call-history entries holds. Its first page key, and
// the key after a reset, is 0; the key is an offset into the PBX's history.
struct PagingState {
    // None until a page arrived; an empty list is a loaded list.
    std::optional<std::vector<nimbo::CallHistory>> itemList;
    // Where the next page starts; none once the last page arrived.
    std::optional<std::int64_t> nextPageKey = 0;
    // Why the last page failed; null after a page arrived or a reset.
    std::exception_ptr error;

    friend bool operator==(const PagingState&, const PagingState&) = default;
};

// The paging state of one list and the requests for its pages: the list view
// (or a reset) asks for the page at a key, the pager that listens answers by
// appending it. Each change replaces the whole state in one step and then
// emits stateChanged once. GUI thread only.
class PagingController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const PagingState& value() const { return state_; }

    void setValue(PagingState state);
    // The page goes below the loaded entries; `nextPageKey` is where the
    // following one starts. The error is cleared.
    void appendPage(std::vector<nimbo::CallHistory> items, std::int64_t nextPageKey);
    void appendLastPage(std::vector<nimbo::CallHistory> items);
    // The entries and the key stay.
    void setError(std::exception_ptr error);
    // The items go above the loaded entries, in their order (a list is made
    // when none was loaded); the key stays, the error is cleared.
    void insertAtTop(std::vector<nimbo::CallHistory> items);

    // Asks every page-request listener (every slot of pageRequested) for the
    // page at `pageKey`.
    void notifyPageRequestListeners(std::int64_t pageKey) { emit pageRequested(pageKey); }

signals:
    void pageRequested(std::int64_t pageKey);
    void stateChanged();

private:
    void append(std::vector<nimbo::CallHistory> items, std::optional<std::int64_t> nextPageKey);

    PagingState state_;
};

}  // namespace corvala
