/*
 * Publishes each change of a paged list as a fresh PagingState built from the current one. Pages
 * go below the held entries through append, newer entries go above them through insertAtTop, and a
 * failure changes only the error and the pending request.
 */
#include "app/features/history/state/paging_controller.h"

#include <iterator>
#include <utility>

namespace corvala {

// The call type only selects the instance in the provider family.
PagingController::PagingController(platform::state::Ref& ref, CallType) : Notifier(ref) {}

void PagingController::markRequested(std::int64_t pageKey) {
    PagingState next = state();
    next.requestedPageKey = pageKey;
    setState(std::move(next));
}

void PagingController::appendPage(std::vector<nimbo::CallHistory> items, std::int64_t nextPageKey) {
    append(std::move(items), nextPageKey);
}

void PagingController::appendLastPage(std::vector<nimbo::CallHistory> items) {
    append(std::move(items), std::nullopt);
}

void PagingController::setError(std::exception_ptr error) {
    PagingState next = state();
    next.error = std::move(error);
    next.requestedPageKey.reset();
    setState(std::move(next));
}

// The published state is shared and stays as it is: the entries held are
// copied once into the new list, the page's are moved.
void PagingController::append(std::vector<nimbo::CallHistory> items, std::optional<std::int64_t> nextPageKey) {
    std::vector<nimbo::CallHistory> loaded;
    const auto& held = state().itemList;
    loaded.reserve((held ? held->size() : 0) + items.size());
    if (held) loaded.assign(held->begin(), held->end());
    loaded.insert(loaded.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    // Clearing requestedPageKey marks the request as answered; with nextPageKey empty, as from
    // appendLastPage, the list is complete.
    setState({.itemList = std::move(loaded), .nextPageKey = nextPageKey, .error = nullptr, .requestedPageKey = {}});
}

void PagingController::insertAtTop(std::vector<nimbo::CallHistory> items) {
    // The held entries are copied behind the new ones: new {9, 8} over held {7, 6} gives {9, 8, 7,
    // 6}.
    if (const auto& held = state().itemList) items.insert(items.end(), held->begin(), held->end());
    PagingState next{.itemList = std::move(items),
                     .nextPageKey = state().nextPageKey,
                     .error = nullptr,
                     .requestedPageKey = state().requestedPageKey};
    setState(std::move(next));
}

}  // namespace corvala
