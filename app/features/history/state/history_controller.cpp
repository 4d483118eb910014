/*
 * Loads call history page by page into the paging controller of one call type and adds fresh
 * entries on top after a call. A page request runs from pageRequester() through fetchHistory() to
 * an append or an error in the paging state. Changes of the search text or the date range reset
 * the list, and generation_ tells answers from before a reset apart from current ones. The fetch
 * after a call goes its own way, past the filters and the page keys.
 */
#include "app/features/history/state/history_controller.h"

#include <QString>

#include <algorithm>
#include <string>
#include <utility>

#include "app/core/logging/app_log.h"
#include "app/core/utils/display_values.h"
#include "app/features/contacts/state/search_query.h"
#include "app/features/history/state/history_view_state.h"
#include "app/features/history/state/missing_calls.h"
#include "app/session/account/nimbo_api.h"
#include "app/session/instance/instance_handles.h"
#include "nimbo_api/client/api.h"
#include "platform/core/enum_table.h"
#include "platform/core/guarded.h"

namespace corvala {

namespace {

nimbo::UserIdCallHistoryGetDirection directionOf(CallType type) {
    switch (type) {
        case CallType::all: return nimbo::UserIdCallHistoryGetDirection::value_0;
        case CallType::inc: return nimbo::UserIdCallHistoryGetDirection::value_1;
        case CallType::out: return nimbo::UserIdCallHistoryGetDirection::value_2;
        case CallType::missing: return nimbo::UserIdCallHistoryGetDirection::value_3;
    }
    return nimbo::UserIdCallHistoryGetDirection::value_0;
}

std::int64_t msecsOf(const std::string& dateTime) {
    return utils::historyDateStringToInstant(QString::fromStdString(dateTime)).toMSecsSinceEpoch();
}

// A list that is not loaded yet holds nothing.
bool holds(const std::optional<std::vector<nimbo::CallHistory>>& list, const std::string& id) {
    return list && std::any_of(list->begin(), list->end(), [&](const nimbo::CallHistory& e) { return e.id == id; });
}

}  // namespace

HistoryController::HistoryController(platform::state::Ref& ref, CallType type)
    : Notifier(ref),
      type_(type),
      direction_(directionOf(type)),
      newestMsecs_(msecsOf(std::string())) {
    ref.listen(searchQueryProvider, [this](const std::string&) { resetWhileSignedIn(); });
    ref.listen(historyDateFormattedFilterProvider, [this](const HistoryDateTexts&) { resetWhileSignedIn(); });
}

void HistoryController::pageRequester(std::int64_t pageKey) {
    paging()->markRequested(pageKey);
    fetchHistory(pageKey);  // runs on by itself; its failure ends in the paging state
}

std::shared_ptr<PagingController> HistoryController::paging() { return ref().notifier(pagingControllerProvider(type_)); }

QCoro::Task<> HistoryController::fetchHistory(std::int64_t offset) {
    // Keeps the controller alive across the wait; the generation noted next shows afterwards
    // whether a reset came in between.
    const auto alive = keepAlive();
    const std::uint64_t generation = generation_;
    try {
        const std::string search = ref().read(searchQueryProvider);
        const HistoryDateTexts dates = ref().read(historyDateFormattedFilterProvider);
        const auto api = ref().read(apiProvider);
        nimbo::CallHistoryResultSet page =
            co_await api->userHistory(dates.to, dates.from, direction_, offset, kPageSize, search);
        if (generation != generation_ || !mounted()) co_return;
        if (offset == 0) noteNewest(page.data);
        // Counted before known entries are removed, because the next offset and the last-page test
        // depend on what the server sent. With offset 10, ten entries received and two already
        // held, eight are appended and the next key is 20.
        const auto count = static_cast<std::int64_t>(page.data.size());
        const auto paging = this->paging();
        const auto& loaded = paging->state().itemList;
        std::erase_if(page.data, [&](const nimbo::CallHistory& entry) { return holds(loaded, entry.id); });
        if (count >= kPageSize) {
            paging->appendPage(std::move(page.data), offset + count);
        } else {
            paging->appendLastPage(std::move(page.data));
        }
    } catch (...) {
        // An error from before a reset is dropped like a page, so it cannot mark the new list as
        // failed.
        if (generation == generation_ && mounted()) paging()->setError(std::current_exception());
    }
}

QCoro::Task<> HistoryController::fetchLastHistoryAndInsert() {
    const auto alive = keepAlive();
    try {
        const std::string today = historyDayText(todayOnTheClock());
        const auto api = ref().read(apiProvider);
        const nimbo::CallHistoryResultSet last =
            co_await api->userHistory(today, today, direction_, 0, kLastEntries, std::nullopt);
        if (!mounted()) co_return;
        // Comes before the filter check, so missed calls are counted even when the list on screen
        // does not show today.
        if (type_ == CallType::missing) countMissed(last.data);
        // Checked after the wait, so the filters that count are those in force when the answer
        // arrives.
        if (!showsToday()) co_return;
        const auto paging = this->paging();
        std::vector<nimbo::CallHistory> newer;
        for (const nimbo::CallHistory& entry : last.data) {
            // Relies on the answer being newest first: for c, b, a with b already in the list,
            // only c is inserted, and the search stops at b.
            if (holds(paging->state().itemList, entry.id)) break;
            newer.push_back(entry);
        }
        if (!newer.empty()) paging->insertAtTop(std::move(newer));
    } catch (...) {
        logging::appLog().error("History: the newest " + std::string(platform::enumName(type_)) +
                                " calls did not load: " + platform::describeException(std::current_exception()));
    }
}

void HistoryController::reset(FirstPage firstPage) {
    // Raised before the list is emptied or a new page is requested, so a fetch started below
    // carries the new number and older ones no longer match.
    ++generation_;
    paging()->setValue(PagingState{});
    if (firstPage == FirstPage::requested) pageRequester(0);
}

void HistoryController::resetWhileSignedIn() {
    // Without a signed-in account a filter change leaves the list as it is.
    if (ref().read(authorizationDataProvider)) reset(FirstPage::leftToTheList);
}

void HistoryController::noteNewest(const std::vector<nimbo::CallHistory>& firstPage) {
    for (const nimbo::CallHistory& entry : firstPage) {
        const std::int64_t msecs = msecsOf(entry.dateTime);
        // An equal time does not replace the entry, so the first one seen with the latest time
        // stays.
        if (msecs <= newestMsecs_) continue;
        newest_ = entry;
        newestMsecs_ = msecs;
    }
}

void HistoryController::countMissed(const std::vector<nimbo::CallHistory>& entries) {
    const auto counter = ref().notifier(missingCallsProvider);
    for (const nimbo::CallHistory& entry : entries) {
        counter->addMissing(entry.id, utils::historyDateStringToInstant(QString::fromStdString(entry.dateTime)));
    }
}

// The fetch after a call ignores the search text and the date range, so its
// entries belong in a list only when neither filters them out.
bool HistoryController::showsToday() {
    return paging()->state().itemList && ref().read(searchQueryProvider).empty() &&
           ref().read(historyDateFilterProvider).includes(todayOnTheClock());
}

void resetHistoryPagers(platform::state::Access& state, FirstPage firstPage) {
    for (CallType type : {CallType::all, CallType::inc, CallType::out, CallType::missing}) {
        state.notifier(historyProvider(type))->reset(firstPage);
    }
}

}  // namespace corvala
