#include "app/features/history/state/paging_controller.h"

#include <iterator>
#include <utility>

namespace corvala {

void PagingController::setValue(PagingState state) {
    state_ = std::move(state);
    emit stateChanged();
}

void PagingController::appendPage(std::vector<nimbo::CallHistory> items, std::int64_t nextPageKey) {
    append(std::move(items), nextPageKey);
}

void PagingController::appendLastPage(std::vector<nimbo::CallHistory> items) {
    append(std::move(items), std::nullopt);
}

void PagingController::setError(std::exception_ptr error) {
    state_.error = std::move(error);
    emit stateChanged();
}

// The entries move from the old state into the new one: nobody else holds
// them, and a list of thousands is not copied for every page.
void PagingController::append(std::vector<nimbo::CallHistory> items, std::optional<std::int64_t> nextPageKey) {
    std::vector<nimbo::CallHistory> loaded = std::move(state_.itemList).value_or(std::vector<nimbo::CallHistory>());
    loaded.insert(loaded.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    setValue({std::move(loaded), nextPageKey, nullptr});
}

void PagingController::insertAtTop(std::vector<nimbo::CallHistory> items) {
    std::vector<nimbo::CallHistory> loaded = std::move(state_.itemList).value_or(std::vector<nimbo::CallHistory>());
    items.insert(items.end(), std::make_move_iterator(loaded.begin()), std::make_move_iterator(loaded.end()));
    setValue({std::move(items), state_.nextPageKey, nullptr});
}

}  // namespace corvala
