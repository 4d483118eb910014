#pragma once

// What the call rules keep of an operator's queue (ACD) and card calls.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/state/declare.h"
#include "platform/state/notifier.h"

namespace corvala {

// The outgoing call placed from the operator card, while it runs; the
// PBX's end-call command hangs it up.
inline const auto formCardCallIdProvider =
    platform::state::cell(std::optional<int>(), {.name = "formCardCallIdProvider"});

// The last queue group seen in an incoming INVITE, kept after its call ended.
struct AcdLatestInfo {
    std::string sipCallId;
    std::int64_t acdGroupId = 0;

    friend bool operator==(const AcdLatestInfo&, const AcdLatestInfo&) = default;
};

inline const auto lastAcdGroupIdProvider = platform::state::cell(AcdLatestInfo{}, {.name = "lastAcdGroupIdProvider"});

// How many calls wait in the queues of the user's groups: the sum of the
// last length reported for each of them, 0 before the first report.
class OperatorGroupQueuesSum : public platform::state::Notifier<int> {
public:
    explicit OperatorGroupQueuesSum(platform::state::Ref& ref) : Notifier(ref, 0) {}

    // A queue-status notification. Groups the user is not in are ignored; a
    // group's new length replaces its earlier one.
    void newQueueStatusForGroup(std::int64_t groupId, int queueLength);
    void clear();

private:
    std::map<std::int64_t, int> lengths_;
};

inline const auto operatorGroupQueuesSumProvider =
    platform::state::notifier<OperatorGroupQueuesSum>({.name = "operatorGroupQueuesSumProvider"});

}  // namespace corvala
