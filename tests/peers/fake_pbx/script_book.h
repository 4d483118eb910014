#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "script_rule.h"

namespace peers::fake_pbx {

// The rules that tests set, and the waiting they ask for. Listener threads
// take rules and wait here; the control routes add, clear and release.
class ScriptBook {
public:
    void add(ScriptRule rule);
    // Drops every rule and lets stalled requests go on.
    void clear();
    // A rule taken for one request, with the releases seen when it was taken.
    struct Taken {
        ScriptRule rule;
        std::uint64_t releasesSeen = 0;
    };
    // The first rule that matches, counted against its `times`.
    std::optional<Taken> take(const Request& request);
    // Waits out the rule's delay and, for a stall, the first release after
    // the rule was taken; false when the fake stops meanwhile.
    bool wait(const Taken& taken);
    // Waits this long; false when the fake stops meanwhile.
    bool pause(std::chrono::milliseconds duration);
    // Lets the requests stalled so far go on.
    void release();
    // Ends every wait, now and later.
    void stop();

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<ScriptRule> rules_;
    std::uint64_t releases_ = 0;
    bool stopping_ = false;
};

}  // namespace peers::fake_pbx
