/*
 * Keeps a set of call ids rather than a bare number, so a missed call reported twice still counts
 * once.
 */
#include "app/features/history/state/missing_calls.h"

#include <chrono>

#include "app/features/history/state/history_view_state.h"

namespace corvala {

MissingCallsNotifier::MissingCallsNotifier(platform::state::Ref& ref)
    : Notifier(ref, 0), startTime_(platform::scheduler().now()) {}

void MissingCallsNotifier::addMissing(const std::string& id, const QDateTime& time) {
    if (ref().read(historyTabProvider) == kMissedHistoryTab) {
        // Remembered as seen, so a repeat of this id after the tab is left is not counted.
        seenIds_.insert(id);
        return;
    }
    const auto started = std::chrono::duration_cast<std::chrono::milliseconds>(startTime_.time_since_epoch());
    if (time.toMSecsSinceEpoch() < started.count()) return;
    if (countedIds_.contains(id) || seenIds_.contains(id)) return;
    countedIds_.insert(id);
    setState(static_cast<int>(countedIds_.size()));
}

void MissingCallsNotifier::removeAllMissing() {
    // Ids already in both sets stay behind in merge; clear drops them.
    seenIds_.merge(countedIds_);
    countedIds_.clear();
    setState(0);
}

}  // namespace corvala
