#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <vector>

#include "app/core/models/app_enums.h"
#include "nimbo_api/call_history_records.h"
#include "platform/state/declare.h"
#include "platform/state/notifier.h"

namespace corvala {

// What a paged list of call-history entries holds. Its first page key, and
// the key after a reset, is 0; the key is an offset into the PBX's history.
struct PagingState {
    // None until a page arrived; an empty list is a loaded list.
    std::optional<std::vector<nimbo::CallHistory>> itemList;
    // Where the next page starts; none once the last page arrived.
    std::optional<std::int64_t> nextPageKey = 0;
    // Why the last page failed; null after a page arrived or a reset.
    std::exception_ptr error{};
    // The page asked for and not answered yet: the list shows it loading
    // and does not ask again. A page, a failure or a reset answers it.
    std::optional<std::int64_t> requestedPageKey{};

    friend bool operator==(const PagingState&, const PagingState&) = default;
};

// The paging state of one list of the call history. Its pager
// (HistoryController) asks for pages and fills it; the history screen's list
// watches it. Each operation publishes the whole state in one step. GUI
// thread only.
class PagingController : public platform::state::Notifier<PagingState> {
public:
    PagingController(platform::state::Ref& ref, CallType type);

    // Replaces the whole state.
    void setValue(PagingState state) { setState(std::move(state)); }
    // Notes that the page at `pageKey` was asked for.
    void markRequested(std::int64_t pageKey);
    // The page goes below the loaded entries; `nextPageKey` is where the
    // following one starts. The error is cleared.
    void appendPage(std::vector<nimbo::CallHistory> items, std::int64_t nextPageKey);
    void appendLastPage(std::vector<nimbo::CallHistory> items);
    // The entries and the key stay.
    void setError(std::exception_ptr error);
    // The items go above the loaded entries, in their order (a list is made
    // when none was loaded); the key and a page asked for stay, the error is
    // cleared.
    void insertAtTop(std::vector<nimbo::CallHistory> items);

private:
    void append(std::vector<nimbo::CallHistory> items, std::optional<std::int64_t> nextPageKey);
};

// One list per call type, for the life of the window.
inline const auto pagingControllerProvider =
    platform::state::notifierFamily<CallType, PagingController>({.name = "pagingControllerProvider"});

}  // namespace corvala
