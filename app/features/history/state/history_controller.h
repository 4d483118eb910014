#pragma once

#include <QCoroTask>

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "app/core/models/app_enums.h"
#include "app/features/history/state/paging_controller.h"
#include "nimbo_api/call_history_records.h"
#include "nimbo_api/enums.h"
#include "platform/state/access.h"
#include "platform/state/declare.h"
#include "platform/state/notifier.h"

namespace corvala {

// Whether a reset asks for the first page itself (the sign-in) or leaves
// that to the list on screen (a new search or date range, the menu's
// refresh button).
enum class FirstPage { requested, leftToTheList };

// The pager of the call history of one call type: it fills the paging
// controller of its type (pagingControllerProvider, watched by the history
// screen's list) page by page from the PBX with the shared search text and
// date range, and tops it up after each call. It lives as long as the
// window's state scope: a sign-out keeps its entries and the next sign-in
// resets it. GUI thread only.
class HistoryController : public platform::state::Notifier<std::monostate> {
public:
    static constexpr std::int64_t kPageSize = 10;
    // The after-call fetch looks at this many of the day's newest entries.
    static constexpr std::int64_t kLastEntries = 3;

    HistoryController(platform::state::Ref& ref, CallType type);

    // The newest entry of the first pages loaded so far (the first of those
    // with the latest time); it only moves forward.
    const std::optional<nimbo::CallHistory>& newestEntrySeen() const { return newest_; }

    // Where the list asks for a page: notes the request in the paging state
    // and starts fetchHistory(pageKey), not waiting.
    void pageRequester(std::int64_t pageKey);
    // Loads one page at `offset` into the paging controller: a short page is
    // the last. A failure becomes the paging state's error; a page that
    // arrives after a reset is dropped, and entries the list already holds
    // (the PBX's offsets move as calls come in) are left out.
    QCoro::Task<> fetchHistory(std::int64_t offset);
    // After a call: asks for the day's newest entries of this type, feeds
    // the missed ones to the missed-call counter and puts those newer than
    // every entry the list holds at its top, when the list is loaded, has no
    // search text and its range includes today (the fetch ignores both
    // filters). A failure is logged; the list stays as it was.
    virtual QCoro::Task<> fetchLastHistoryAndInsert();

    // Empties the list (next page key 0, no error); pages on their way are dropped.
    void reset(FirstPage firstPage);

private:
    void resetWhileSignedIn();
    void noteNewest(const std::vector<nimbo::CallHistory>& firstPage);
    void countMissed(const std::vector<nimbo::CallHistory>& entries);
    bool showsToday();
    std::shared_ptr<PagingController> paging();

    CallType type_;
    nimbo::UserIdCallHistoryGetDirection direction_;
    std::optional<nimbo::CallHistory> newest_;
    std::int64_t newestMsecs_;  // the time of newest_, or of 1999-01-01 without one
    std::uint64_t generation_ = 0;  // counts resets
};

// One pager per call type, for the life of the window.
inline const auto historyProvider = platform::state::notifierFamily<CallType, HistoryController>();

// Resets the pagers of all, inc, out and missing, in this order.
void resetHistoryPagers(platform::state::Access& state, FirstPage firstPage);

}  // namespace corvala
