/*
 * Remembers the last length per group and adds them all up again on each accepted report, so a
 * repeated report is not counted twice.
 */
#include "app/features/calls/state/operator_calls.h"

#include <algorithm>

#include "app/features/contacts/state/directory.h"

namespace corvala {

void OperatorGroupQueuesSum::newQueueStatusForGroup(std::int64_t groupId, int queueLength) {
    const UserGroupList groups = ref().read(userGroupsProvider);
    if (std::none_of(groups->begin(), groups->end(), [&](const auto& group) { return group.id == groupId; })) return;
    lengths_[groupId] = queueLength;
    // With lengths 3 and 2 the sum is 5; a new report of 1 for the first group makes it 3.
    int sum = 0;
    for (const auto& [group, length] : lengths_) sum += length;
    setState(sum);
}

void OperatorGroupQueuesSum::clear() {
    lengths_.clear();
    setState(0);
}

}  // namespace corvala
