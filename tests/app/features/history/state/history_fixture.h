#pragma once

// The call history's state against the fake PBX, signed in as the operator.
// The window's clock stands at noon of a day that only the entries a test
// adds fall on, so "today" holds exactly those, whatever the time of the run.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/features/contacts/state/search_query.h"
#include "app/features/history/state/history_controller.h"
#include "app/features/history/state/history_view_state.h"
#include "app/features/history/state/missing_calls.h"
#include "tests/support/state_fixture.h"

namespace corvala {

using namespace std::chrono_literals;
using corvala::CallType;
using corvala::PagingState;
using Kind = peers::FakePbx::HistoryKind;

inline const platform::WallClock::time_point kNoon =
    std::chrono::sys_days(std::chrono::year(2020) / 6 / 15) + 12h;
inline const std::vector<CallType> kAllTypes{CallType::all, CallType::inc, CallType::out, CallType::missing};

inline std::vector<std::string> idsOf(const PagingState& state) {
    std::vector<std::string> ids;
    for (const auto& entry : state.itemList.value_or(std::vector<nimbo::CallHistory>())) ids.push_back(entry.id);
    return ids;
}

class HistoryTest : public test_support::StateTestBase {
protected:
    static void SetUpTestSuite() {
        // The app's local days and the fake's days are then one calendar.
        setenv("TZ", "UTC", 1);
        StateTestBase::SetUpTestSuite();
    }

    void SetUp() override {
        StateTestBase::SetUp();
        pbx().dropAddedHistory();
        pbx().setHistoryUtcOffset(0min);
        signIn();
    }

    std::shared_ptr<corvala::HistoryController> pager(CallType type) {
        return scope_.notifier(corvala::historyProvider(type));
    }
    const PagingState& paging(CallType type) { return scope_.notifier(corvala::pagingControllerProvider(type))->state(); }
    std::vector<std::string> ids(CallType type) { return idsOf(paging(type)); }

    // Serves the next call-history request; stall or status to be set.
    static peers::fake_pbx::ScriptRule historyRule() {
        peers::fake_pbx::ScriptRule rule;
        rule.method = "GET";
        rule.path = "/webapi/user/101/call_history";
        rule.times = 1;
        return rule;
    }
    std::string add(Kind kind, platform::WallClock::time_point at) {
        return pbx().addHistoryEntry(kind, at)["id"].get<std::string>();
    }
    void load(CallType type, std::int64_t offset = 0) { test_support::awaitTask(pager(type)->fetchHistory(offset)); }
    void loadAll() {
        for (CallType type : kAllTypes) load(type);
    }
    // What the call handling does when a call ends: all four fetches started
    // together, none waited for.
    void callEnded() {
        std::vector<QCoro::Task<>> fetches;
        for (CallType type : kAllTypes) fetches.push_back(pager(type)->fetchLastHistoryAndInsert());
        for (auto& fetch : fetches) test_support::awaitTask(std::move(fetch));
    }
    int missedCount() { return scope_.read(corvala::missingCallsProvider); }

    platform::VirtualScheduler noon_{kNoon};
    platform::ScopedScheduler useNoon_{noon_};
};

}  // namespace corvala
