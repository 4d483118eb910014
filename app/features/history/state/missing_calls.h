#pragma once

#include <QDateTime>

#include <set>
#include <string>

#include "platform/scheduler.h"
#include "platform/state/declare.h"
#include "platform/state/notifier.h"

namespace corvala {

// The count of new missed calls that the main menu and the missed tab show.
// It counts only calls missed since it was made (its first read), each once,
// and none that arrived while the missed tab was on screen.
class MissingCallsNotifier : public platform::state::Notifier<int> {
public:
    explicit MissingCallsNotifier(platform::state::Ref& ref);

    // `time` is the instant of the call (with its zone honoured).
    void addMissing(const std::string& id, const QDateTime& time);
    // The missed tab was opened: everything counted so far is seen.
    void removeAllMissing();

private:
    platform::WallClock::time_point startTime_;
    std::set<std::string> countedIds_;
    std::set<std::string> seenIds_;
};

inline const auto missingCallsProvider =
    platform::state::notifier<MissingCallsNotifier>({.name = "missingCallsProvider"});

}  // namespace corvala
