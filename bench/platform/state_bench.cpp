// Costs of the state container's hot paths: one cell set that notifies its
// watchers, and a change that runs down a chain of derived values.
#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

#include "platform/state/state.h"

namespace state = platform::state;

namespace {

const auto sourceProvider = state::cell(0);

// A cell with N listeners (scope.listen), each told the new value.
void setNotifiesListeners(benchmark::State& run) {
    state::Scope scope;
    long long sum = 0;
    std::vector<state::Subscription> subscriptions;
    for (int i = 0; i < run.range(0); ++i) {
        subscriptions.push_back(scope.listen(sourceProvider, [&sum](const int& next) { sum += next; }));
    }
    int value = 0;
    for (auto _ : run) scope.set(sourceProvider, ++value);
    benchmark::DoNotOptimize(sum);
    run.SetItemsProcessed(run.iterations() * run.range(0));
}
BENCHMARK(setNotifiesListeners)->Arg(100);

// A cell watched by N builds (what a widget's rebuild is), each run again.
void setRerunsWatchingBuilds(benchmark::State& run) {
    state::Scope scope;
    long long sum = 0;
    std::vector<state::Subscription> subscriptions;
    for (int i = 0; i < run.range(0); ++i) {
        subscriptions.push_back(scope.watch([&sum](state::Ref& ref) { sum += ref.watch(sourceProvider); }));
    }
    int value = 0;
    for (auto _ : run) scope.set(sourceProvider, ++value);
    benchmark::DoNotOptimize(sum);
    run.SetItemsProcessed(run.iterations() * run.range(0));
}
BENCHMARK(setRerunsWatchingBuilds)->Arg(100);

// A chain of N derived values over the cell, listened to at its end.
void setRecomputesDerivedChain(benchmark::State& run) {
    std::vector<state::DerivedHandle<int>> chain;
    for (int i = 0; i < run.range(0); ++i) {
        auto upstream = chain.empty() ? std::nullopt : std::optional(chain.back());
        chain.push_back(state::derived([upstream](state::Ref& ref) {
            return (upstream ? ref.watch(*upstream) : ref.watch(sourceProvider)) + 1;
        }));
    }
    state::Scope scope;
    long long sum = 0;
    auto subscription = scope.listen(chain.back(), [&sum](const int& next) { sum += next; });
    int value = 0;
    for (auto _ : run) scope.set(sourceProvider, ++value);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(setRecomputesDerivedChain)->Arg(10);

}  // namespace

BENCHMARK_MAIN();
