/*
 * Checks what a scope promises to its callers: values are built lazily and held per scope,
 * listeners get the previous and next value, and a notify rule decides whether an equal value
 * counts as a change. It also covers overrides, the binding to one thread, throwing listeners and
 * writes made during a notification. Most tests set cells and compare what listeners recorded with
 * an exact sequence, so a surplus call fails like a missing one.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/state/state.h"
#include "tests/support/error_log.h"

namespace state = platform::state;

namespace {

using Change = std::pair<std::optional<int>, int>;

// Records (previous, next) of every call.
auto recordInto(std::vector<Change>& changes) {
    // The callback refers to the caller's vector, which must outlive the subscription. A null
    // previous, as in an immediate call, is recorded as nullopt.
    return [&changes](const int* previous, const int& next) {
        changes.emplace_back(previous ? std::optional<int>(*previous) : std::nullopt, next);
    };
}

struct Draft {
    std::string text;
    friend bool operator==(const Draft&, const Draft&) = default;
};

class DraftNotifier : public state::Notifier<Draft> {
public:
    // Takes the arguments a family passes, the ref and the key, and starts with an empty draft.
    // The override below uses the other constructor to start with a text.
    DraftNotifier(state::Ref& ref, const int& chatId) : DraftNotifier(ref, chatId, "") {}
    DraftNotifier(state::Ref& ref, int chatId, std::string preloaded)
        : Notifier(ref, Draft{std::move(preloaded)}), chatId(chatId) {}

    const int chatId;
};

}  // namespace

TEST(StateScope, ValuesAreBuiltOnFirstReadOncePerScope) {
    int builds = 0;
    const auto counter = state::cell<int>([&](state::Ref&) { return ++builds * 7; });
    state::Scope scope;
    EXPECT_EQ(builds, 0);
    EXPECT_EQ(scope.read(counter), 7);
    EXPECT_EQ(scope.read(counter), 7);
    EXPECT_EQ(builds, 1);

    state::Scope other;
    other.set(counter, 1);
    // The set built the cell in the second scope before replacing its value, which makes two
    // builds. The first scope keeps its own 7.
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(scope.read(counter), 7);
    EXPECT_EQ(other.read(counter), 1);
}

TEST(StateScope, ListenersGetPreviousAndNextAndAnImmediateCallOnlyWhenAsked) {
    const auto number = state::cell(1);
    state::Scope scope;
    std::vector<Change> later;
    std::vector<Change> immediate;
    std::vector<int> nextOnly;
    auto a = scope.listen(number, recordInto(later));
    auto b = scope.listen(number, recordInto(immediate), state::Fire::immediately);
    auto c = scope.listen(number, [&](const int& next) { nextOnly.push_back(next); });

    scope.set(number, 2);
    scope.update(number, [](int value) { return value + 1; });
    a.cancel();
    // Listener a is already cancelled, so {3, 4} appears in immediate and nextOnly but not in
    // later.
    scope.set(number, 4);

    EXPECT_EQ(later, (std::vector<Change>{{1, 2}, {2, 3}}));
    EXPECT_EQ(immediate, (std::vector<Change>{{std::nullopt, 1}, {1, 2}, {2, 3}, {3, 4}}));
    EXPECT_EQ(nextOnly, (std::vector<int>{2, 3, 4}));
}

TEST(StateScope, TheNotifyRuleDecidesWhetherAnEqualValueNotifies) {
    struct Case {
        const char* name;
        // With nullopt the cell keeps the default rule for its type.
        std::optional<state::Notify> notify;
        std::vector<int> expected;
    };
    const std::vector<Case> cases{
        {"cells notify only on a change by default", std::nullopt, {2}},
        {"declared to compare", state::Notify::whenChanged, {2}},
        {"declared to notify on every set", state::Notify::always, {1, 2, 2}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto number = state::cell(1, {.notify = testCase.notify});
        state::Scope scope;
        std::vector<int> seen;
        auto subscription = scope.listen(number, [&](const int& next) { seen.push_back(next); });
        // The cell starts at 1, so when comparing, the first 1 and the second 2 are no change and
        // only one 2 is heard. With Notify::always all three sets are.
        for (int value : {1, 2, 2}) scope.set(number, value);
        EXPECT_EQ(seen, testCase.expected);
    }
}

TEST(StateScope, AForcedSetNotifiesAnEqualValueAndTypesWithoutEqualityAlwaysNotify) {
    // Has no operator==, so the scope cannot tell an equal value from a new one and notifies on
    // each set.
    struct Opaque {
        int value;
    };
    const auto number = state::cell(1);
    const auto opaque = state::cell(Opaque{1});
    state::Scope scope;
    int numbers = 0;
    int opaques = 0;
    auto a = scope.listen(number, [&](const int&) { ++numbers; });
    auto b = scope.listen(opaque, [&](const Opaque&) { ++opaques; });

    scope.force(number, 1);
    scope.set(number, 1);
    scope.set(opaque, Opaque{1});
    // The one call comes from force; the plain set of the same 1 adds none.
    EXPECT_EQ(numbers, 1);
    EXPECT_EQ(opaques, 1);
    // Asking for a comparison the type does not offer fails when the cell is declared, before any
    // scope is involved.
    EXPECT_THROW(state::cell(Opaque{1}, {.notify = state::Notify::whenChanged}), std::logic_error);
}

TEST(StateScope, OverridesReplaceTheRecipeAndTheDefaultIsNeverBuilt) {
    int defaultBuilds = 0;
    const auto endpoint = state::cell<std::string>([&](state::Ref&) {
        ++defaultBuilds;
        return std::string("default");
    });
    const auto draftProvider = state::notifierFamily<int, DraftNotifier>();

    // The second override names a single member of the family: draft 5 starts preloaded, while
    // draft 6 still comes from the family's own recipe.
    state::Scope scope({
        endpoint.overrideWithValue("pbx.example"),
        draftProvider(5).overrideWith(
            [](state::Ref& ref) { return std::make_shared<DraftNotifier>(ref, 5, "preloaded"); }),
    });
    EXPECT_EQ(scope.read(endpoint), "pbx.example");
    EXPECT_EQ(scope.read(draftProvider(5)).text, "preloaded");
    EXPECT_EQ(scope.notifier(draftProvider(5))->chatId, 5);
    EXPECT_EQ(scope.read(draftProvider(6)).text, "");
    // An overridden cell can still be set; the override replaces just the way its first value is
    // made.
    scope.set(endpoint, "moved.example");
    EXPECT_EQ(scope.read(endpoint), "moved.example");
    EXPECT_EQ(defaultBuilds, 0);

    // Overrides belong to the scope that was given them. This one has none, so the default recipe
    // runs here for the first time.
    state::Scope plain;
    EXPECT_EQ(plain.read(endpoint), "default");
    EXPECT_EQ(plain.read(draftProvider(5)).text, "");
    EXPECT_EQ(defaultBuilds, 1);
}

TEST(StateScope, OnlyTheThreadThatCreatedTheScopeMayUseIt) {
    const auto number = state::cell(1);
    state::Scope scope;
    std::thread worker([&] {
        EXPECT_THROW(scope.read(number), std::logic_error);
        EXPECT_THROW(scope.set(number, 2), std::logic_error);
        EXPECT_THROW((void)scope.listen(number, [](const int&) {}), std::logic_error);
    });
    // The worker has to finish before this thread uses the scope again. The value is still 1, so
    // the refused set left no trace.
    worker.join();
    EXPECT_EQ(scope.read(number), 1);
}

TEST(StateScope, AFailingListenerIsReportedAndTheOthersStillRun) {
    ErrorLog errors;
    const auto number = state::cell(1);
    state::Scope scope;
    std::vector<int> seen;
    auto failing = scope.listen(number, [](const int&) { throw std::runtime_error("listener broke"); });
    auto working = scope.listen(number, [&](const int& next) { seen.push_back(next); });

    // The exception stays inside the scope: the caller of set does not see it, the other listener
    // gets its value, and the message goes to the error log.
    EXPECT_NO_THROW(scope.set(number, 2));
    EXPECT_EQ(seen, std::vector<int>{2});
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_EQ(errors.messages[0], "state: listener broke");
}

TEST(StateScope, WritesMadeByAListenerAreDeliveredAfterIt) {
    const auto source = state::cell(0);
    const auto mirror = state::cell(0);
    state::Scope scope;
    std::vector<std::string> order;
    auto copy = scope.listen(source, [&](const int& next) {
        // The new mirror value can be read at once, but its listeners wait until this callback has
        // returned.
        scope.set(mirror, next * 10);
        // A read is never stale, even before the mirror's listeners ran.
        order.push_back("source " + std::to_string(next) + ", mirror reads " + std::to_string(scope.read(mirror)));
    });
    auto watchMirror = scope.listen(mirror, [&](const int& next) { order.push_back("mirror " + std::to_string(next)); });

    scope.set(source, 3);
    // Delivering inside the nested set would put "mirror 30" first, because the source line is
    // pushed after that set.
    EXPECT_EQ(order, (std::vector<std::string>{"source 3, mirror reads 30", "mirror 30"}));
}
