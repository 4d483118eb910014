/*
 * Checks when derived values recompute, what they may see while doing so, and how cycles and
 * failures surface. The recipes count their runs or record their inputs, and a listener keeps the
 * value in use while the scope changes the cells beneath it. The expected counts are exact, so an
 * extra recomputation fails a test just as a missed one does.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/state/state.h"
#include "tests/support/error_log.h"

namespace state = platform::state;

TEST(StateDerived, RecomputesExactlyWhenAWatchedInputChanges) {
    const auto watched = state::cell(1);
    const auto onlyRead = state::cell(10);
    int computed = 0;
    const auto sum = state::derived([&](state::Ref& ref) {
        ++computed;
        return ref.watch(watched) + ref.read(onlyRead);
    });
    state::Scope scope;
    std::vector<int> seen;
    auto subscription = scope.listen(sum, [&](const int& next) { seen.push_back(next); });
    EXPECT_EQ(computed, 1);

    scope.set(onlyRead, 20);
    // The sum stays at 1 + 10 = 11 although onlyRead is now 20, because read records no
    // dependency. The 20 is picked up by the next recomputation, which a change of watched causes:
    // 2 + 20 = 22.
    EXPECT_EQ(computed, 1);
    EXPECT_EQ(scope.read(sum), 11);

    scope.set(watched, 2);
    EXPECT_EQ(computed, 2);
    // The cell is forced to notify with an equal value; the sum recomputes to
    // the same value and, comparing by default, tells nobody.
    scope.force(watched, 2);
    EXPECT_EQ(computed, 3);
    EXPECT_EQ(seen, std::vector<int>{22});
}

TEST(StateDerived, AChainOfTenSettlesOncePerChangeWithoutStaleReads) {
    const auto root = state::cell(0);
    std::vector<state::DerivedHandle<int>> chain;
    std::vector<int> computed(10, 0);
    for (int i = 0; i < 10; ++i) {
        // Each link captures a copy of its predecessor's handle, not a reference into chain, whose
        // elements move when the vector grows. The first link has no predecessor and watches root.
        auto upstream = i == 0 ? std::nullopt : std::optional(chain.back());
        chain.push_back(state::derived([&, i, upstream](state::Ref& ref) {
            ++computed[i];
            return (upstream ? ref.watch(*upstream) : ref.watch(root)) + 1;
        }));
    }
    state::Scope scope;
    std::vector<int> calls(10, 0);
    std::vector<state::Subscription> subscriptions;
    std::vector<std::string> inconsistencies;
    for (int i = 0; i < 10; ++i) {
        subscriptions.push_back(scope.listen(chain[i], [&, i](const int& next) {
            ++calls[i];
            const int rootValue = scope.read(root);
            if (next != rootValue + i + 1) inconsistencies.push_back("link " + std::to_string(i));
            // Whichever link's listener runs first, it must find the whole chain settled. Link j
            // is root + j + 1, so with root at 5 the links read 6 to 15 from inside any of these
            // calls.
            for (int j = 0; j < 10; ++j) {
                if (scope.read(chain[j]) != rootValue + j + 1) inconsistencies.push_back("read " + std::to_string(j));
            }
        }));
    }

    scope.set(root, 5);
    EXPECT_EQ(calls, std::vector<int>(10, 1));
    // One computation came from listening and one from the set; the reads made inside the
    // listeners add none.
    EXPECT_EQ(computed, std::vector<int>(10, 2));
    EXPECT_TRUE(inconsistencies.empty()) << inconsistencies.front();
}

TEST(StateDerived, ADiamondNeverSeesOneSideNewAndTheOtherOld) {
    const auto input = state::cell(1);
    const auto twice = state::derived([&](state::Ref& ref) { return ref.watch(input) * 2; });
    const auto thrice = state::derived([&](state::Ref& ref) { return ref.watch(input) * 3; });
    std::vector<std::pair<int, int>> combined;
    const auto both = state::derived([&](state::Ref& ref) {
        combined.emplace_back(ref.watch(twice), ref.watch(thrice));
        return combined.back().first + combined.back().second;
    });
    state::Scope scope;
    std::vector<int> seen;
    auto subscription = scope.listen(both, [&](const int& next) { seen.push_back(next); });

    scope.set(input, 2);
    // Rebuilding as soon as one side had changed would add a mixed pair such as {4, 3}. Listeners
    // hear the settled sum alone, 4 + 6 = 10.
    EXPECT_EQ(combined, (std::vector<std::pair<int, int>>{{2, 3}, {4, 6}}));
    EXPECT_EQ(seen, std::vector<int>{10});
}

TEST(StateDerived, DependenciesAreWhatTheLastBuildWatched) {
    const auto useFirst = state::cell(true);
    const auto first = state::cell(1);
    const auto second = state::cell(2);
    int computed = 0;
    const auto chosen = state::derived([&](state::Ref& ref) {
        ++computed;
        return ref.watch(useFirst) ? ref.watch(first) : ref.watch(second);
    });
    state::Scope scope;
    auto subscription = scope.listen(chosen, [](const int&) {});

    // The conditional evaluates one branch, so second is not yet a dependency and setting it
    // computes nothing.
    scope.set(second, 3);
    EXPECT_EQ(computed, 1);
    scope.set(useFirst, false);
    EXPECT_EQ(scope.read(chosen), 3);
    // The rebuild after the switch watched useFirst and second. The dependency on first ended
    // there, so this set leaves the count at 2.
    scope.set(first, 5);
    EXPECT_EQ(computed, 2);
    scope.set(second, 4);
    EXPECT_EQ(computed, 3);
    EXPECT_EQ(scope.read(chosen), 4);
}

TEST(StateDerived, ACycleIsAnErrorNotAHang) {
    // The optional lets the recipe of first name a handle that does not exist yet. Recipes run on
    // a read, and by then second has been filled in.
    std::optional<state::DerivedHandle<int>> second;
    const auto first = state::derived([&](state::Ref& ref) { return ref.watch(*second) + 1; }, {.name = "first"});
    second.emplace(state::derived([&](state::Ref& ref) { return ref.watch(first) + 1; }));
    state::Scope scope;
    try {
        scope.read(first);
        FAIL() << "a cycle was read";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "state: dependency cycle through first");
    }
}

TEST(StateDerived, AFailedBuildReachesReadersAndListenersHearOfTheRecovery) {
    ErrorLog errors;
    const auto input = state::cell(0);
    const auto checked = state::derived([&](state::Ref& ref) {
        const int value = ref.watch(input);
        if (value < 0) throw std::invalid_argument("negative input");
        return value;
    });
    const auto plusOne = state::derived([&](state::Ref& ref) { return ref.watch(checked) + 1; });
    state::Scope scope;
    std::vector<std::pair<std::optional<int>, int>> seen;
    auto subscription = scope.listen(checked, [&](const int* previous, const int& next) {
        seen.emplace_back(previous ? std::optional(*previous) : std::nullopt, next);
    });

    scope.set(input, -1);
    EXPECT_THROW(scope.read(checked), std::invalid_argument);
    EXPECT_THROW(scope.read(plusOne), std::invalid_argument);
    // The failure is reported once, although two reads rethrow it: one of the failed value and one
    // of a value derived from it.
    EXPECT_EQ(errors.messages, std::vector<std::string>{"state: negative input"});

    scope.set(input, 4);
    EXPECT_EQ(scope.read(plusOne), 5);
    // The listener is not called for the failed build. On recovery its previous value is 0, the
    // last one that was built successfully, and not nullopt.
    EXPECT_EQ(seen, (std::vector<std::pair<std::optional<int>, int>>{{0, 4}}));
}
