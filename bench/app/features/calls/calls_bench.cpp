// Cost of one call's state change (a talk-time tick) reaching every watcher
// of a screen-sized graph: 10 running calls and 100 watching builds (what
// widgets use), each watching the active calls and one call's state, as the
// call tiles, the call chooser and the dial pad's call button do. The
// argument is the number of ended calls before them in the list of call
// ids, which keeps every id of the run.
#include <benchmark/benchmark.h>

#include <vector>

#include "app/features/calls/state/calls.h"
#include "platform/state/state.h"

namespace state = platform::state;
using namespace corvala;

namespace {

constexpr int runningCalls = 10;
constexpr int watchers = 100;

void callStateChangeReachesEveryWatcher(benchmark::State& run) {
    state::Scope scope;
    const int endedCalls = static_cast<int>(run.range(0));
    std::vector<int> ids;
    for (int id = 0; id < endedCalls + runningCalls; ++id) ids.push_back(id);
    for (int id = endedCalls; id < endedCalls + runningCalls; ++id) {
        scope.set(callStateProvider(id),
                  CallState{.callId = id, .state = telvox::PjsipInvState::pjsipInvStateConfirmed});
    }
    scope.set(callIdsProvider, ids);

    long long seen = 0;
    std::vector<state::Subscription> subscriptions;
    for (int watcher = 0; watcher < watchers; ++watcher) {
        const int callId = endedCalls + watcher % runningCalls;
        subscriptions.push_back(scope.watch([&seen, callId](state::Ref& ref) {
            seen += static_cast<long long>(ref.watch(activeCallsProvider).size()) +
                    ref.watch(callStateProvider(callId)).talkTime;
        }));
    }
    const int ticking = endedCalls + 3;
    for (auto _ : run) {
        scope.update(callStateProvider(ticking), [](CallState call) {
            ++call.talkTime;
            return call;
        });
    }
    benchmark::DoNotOptimize(seen);
    run.SetItemsProcessed(run.iterations() * watchers);
}
BENCHMARK(callStateChangeReachesEveryWatcher)->Arg(0)->Arg(1000)->Arg(4000);

}  // namespace

BENCHMARK_MAIN();
