/*
 * Checks when values are built, disposed and rebuilt, and how notifiers live and die with their
 * builds. Recipes count their builds and register ref.onDispose callbacks, so counters show a
 * value's lifetime while a scope sets, invalidates, refreshes or is destroyed. The provider
 * handles at the top are shared between tests, but their values belong to a scope and every test
 * makes its own. Counter's static counts do carry over, so the test that checks them sets them to
 * zero first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/state/state.h"

namespace state = platform::state;

namespace {

// Counts builds and disposals per key of a family.
struct Census {
    std::map<int, int> built;
    std::map<int, int> disposed;

    int make(state::Ref& ref, int key) {
        ++built[key];
        // The callback keeps a pointer to this Census and also runs when the scope is destroyed,
        // so a Census has to be declared before the scope that uses it.
        ref.onDispose([this, key] { ++disposed[key]; });
        // The value tells which build made it: key 1 gives 101 on its first build and 102 on its
        // second.
        return key * 100 + built[key];
    }
};

enum class Tab { contacts, history };

// A key with only std::hash and ==, compared on its id alone like a contact.
struct Person {
    int id;
    std::string name;
    friend bool operator==(const Person& a, const Person& b) { return a.id == b.id; }
};

// A key with operator<.
struct Slot {
    int group;
    int position;
    // Compares group before position, and the defaulted operator also supplies ==.
    friend auto operator<=>(const Slot&, const Slot&) = default;
};

}  // namespace

// The specialization has to stand in a namespace that encloses std, so the unnamed namespace is
// closed around it.
template <>
struct std::hash<Person> {
    // The hash must agree with ==, so it takes the id alone. Hashing the name as well would let
    // two equal persons with different names land in different buckets and become two members.
    std::size_t operator()(const Person& person) const noexcept { return std::hash<int>{}(person.id); }
};

namespace {

const auto stepProvider = state::cell(1);

// Starts at ten times the watched step and adds the step on each call.
class Counter : public state::Notifier<int> {
public:
    // Watching the step during construction makes it a dependency of this build: a new step drops
    // this object and constructs another. Step 1 starts at 10, step 5 at 50.
    explicit Counter(state::Ref& ref) : Notifier(ref, ref.watch(stepProvider) * 10) { ++constructed; }
    ~Counter() override { ++destroyed; }

    // Reads the step through the ref of its own build, without watching it. That is why add throws
    // once the notifier has been dropped, while reset, which never touches the ref, is ignored.
    void add() { setState(state() + ref().read(stepProvider)); }
    void reset() { setState(0); }

    static inline int constructed = 0;
    static inline int destroyed = 0;
};

const auto counterProvider = state::notifier<Counter>({.name = "counterProvider"});

}  // namespace

TEST(StateLifecycle, InvalidateDisposesNowAndDependentsFollowTheFreshValue) {
    Census census;
    const auto source = state::cell<int>([&](state::Ref& ref) { return census.make(ref, 1); });
    const auto dependent = state::derived([&](state::Ref& ref) { return ref.watch(source) + 1; });
    state::Scope scope;
    std::vector<int> seen;
    auto subscription = scope.listen(dependent, [&](const int& next) { seen.push_back(next); });
    EXPECT_EQ(scope.read(dependent), 102);

    // The dependent has a listener, so the source is rebuilt within this call and not on a later
    // read. The source goes from 101 to 102 and the dependent from 102 to 103.
    scope.invalidate(source);
    EXPECT_EQ(census.disposed[1], 1);
    EXPECT_EQ(census.built[1], 2);
    EXPECT_EQ(seen, std::vector<int>{103});
    EXPECT_EQ(scope.read(source), 102);

    // Refresh disposes the second build and returns the value of the third, 103, which takes the
    // dependent to 104.
    EXPECT_EQ(scope.refresh(source), 103);
    EXPECT_EQ(census.disposed[1], 2);
    EXPECT_EQ(seen, (std::vector<int>{103, 104}));
}

TEST(StateLifecycle, InvalidatingAnUnwatchedValueRebuildsItOnTheNextRead) {
    Census census;
    const auto source = state::cell<int>([&](state::Ref& ref) { return census.make(ref, 1); });
    state::Scope scope;
    // Setting a cell that was never read runs its recipe first, which is the one build counted
    // below.
    scope.set(source, 5);
    scope.invalidate(source);
    EXPECT_EQ(census.disposed[1], 1);
    EXPECT_EQ(census.built[1], 1);
    // The 5 was dropped with the first build, so this read gives the second build's 102.
    EXPECT_EQ(scope.read(source), 102);
}

TEST(StateLifecycle, AnAutoDisposeValueLivesWhileSomethingUsesIt) {
    Census census;
    const auto member = state::cellFamily<int>([&](state::Ref& ref, int key) { return census.make(ref, key); },
                                               {.autoDispose = true});
    const auto total = state::derived([&](state::Ref& ref) { return ref.watch(member(3)); });
    state::Scope scope;

    // A read of something nobody watches builds it for that read only.
    EXPECT_EQ(scope.read(member(1)), 101);
    EXPECT_EQ(census.disposed[1], 1);

    auto first = scope.listen(member(2), [](const int&) {});
    auto second = scope.listen(member(2), [](const int&) {});
    // One of two listeners leaves, so the member stays; it is disposed when the last one cancels.
    first.cancel();
    EXPECT_EQ(census.disposed[2], 0);
    second.cancel();
    EXPECT_EQ(census.disposed[2], 1);
    auto again = scope.listen(member(2), [](const int&) {});
    EXPECT_EQ(census.built[2], 2);

    // A derived value that watches it keeps it too; the derived value itself
    // is not auto-dispose, so both stay.
    auto watchTotal = scope.listen(total, [](const int&) {});
    // Without a listener, total still keeps its built value and its hold on member 3. The read
    // below therefore gives 301, the member's first build.
    watchTotal.cancel();
    EXPECT_EQ(census.disposed[3], 0);
    EXPECT_EQ(scope.read(total), 301);
}

TEST(StateLifecycle, ABuildWatchingThousandsOfValuesKeepsWhatItWatchesAgainAndDropsTheRest) {
    Census census;
    const auto member = state::cellFamily<int>([&](state::Ref& ref, int key) { return census.make(ref, key); },
                                               {.autoDispose = true});
    const auto firstKey = state::cell(0);
    constexpr int count = 3000;
    int computed = 0;
    // Watches each member twice, the second time backwards: both passes must
    // read the same values, or it returns -1.
    const auto total = state::derived([&](state::Ref& ref) {
        ++computed;
        const int first = ref.watch(firstKey);
        long long forward = 0;
        long long backward = 0;
        for (int key = first; key < first + count; ++key) forward += ref.watch(member(key));
        for (int key = first + count - 1; key >= first; --key) backward += ref.watch(member(key));
        return forward == backward ? forward : -1LL;
    });
    // Expected sum while each member is still in its first build, where its value is key * 100 +
    // 1.
    const auto sumFrom = [](int first) {
        long long sum = 0;
        for (int key = first; key < first + count; ++key) sum += key * 100 + 1;
        return sum;
    };
    state::Scope scope;
    std::vector<long long> seen;
    auto subscription = scope.listen(total, [&](const long long& next) { seen.push_back(next); });
    EXPECT_EQ(scope.read(total), sumFrom(0));

    // Each member is built once; those left behind are disposed, those
    // watched again are kept throughout.
    const auto wrongMembers = [&] {
        std::vector<int> wrong;
        // Moving the first key from 0 to 1000 shifts the window from 0..2999 to 1000..3999. Keys
        // below 1000 are left behind and disposed once, 1000 to 2999 are kept, and 3000 to 3999
        // are new. In the end each of the 4000 keys must have been built exactly once.
        for (int key = 0; key < 1000 + count; ++key) {
            if (census.built[key] != 1 || census.disposed[key] != (key < 1000 ? 1 : 0)) wrong.push_back(key);
        }
        return wrong;
    };
    scope.set(firstKey, 1000);
    EXPECT_EQ(computed, 2);
    EXPECT_EQ(seen, std::vector<long long>{sumFrom(1000)});
    EXPECT_EQ(wrongMembers(), std::vector<int>{});

    // This member joined with the last rebuild, so the set shows that the new dependencies are
    // connected. Its 399901 becomes 7 in the sum.
    scope.set(member(3999), 7);
    EXPECT_EQ(computed, 3);
    EXPECT_EQ(wrongMembers(), std::vector<int>{});
    scope.set(member(1000), 7);
    // Member 0 has left the window, so this set must not recompute the total. The fourth
    // computation comes from member 1000, whose 100001 becomes 7.
    scope.set(member(0), 7);
    EXPECT_EQ(computed, 4);
    EXPECT_EQ(seen, (std::vector<long long>{sumFrom(1000), sumFrom(1000) - 399901 + 7,
                                            sumFrom(1000) - 399901 + 7 - 100001 + 7}));
}

TEST(StateLifecycle, FamiliesKeepOneValuePerKeyOfEveryKind) {
    const auto byInt = state::cellFamily<int>([](state::Ref&, int key) { return key; });
    const auto byText = state::cellFamily<std::string>([](state::Ref&, const std::string& key) { return key.size(); });
    const auto byEnum = state::cellFamily<Tab>([](state::Ref&, Tab key) { return key == Tab::history; });
    const auto byHashed = state::cellFamily<Person>([](state::Ref&, const Person& key) { return key.name; });
    const auto byOrdered = state::cellFamily<Slot>([](state::Ref&, const Slot& key) { return key.group * 10 + key.position; });
    state::Scope scope;

    scope.set(byInt(1), 11);
    EXPECT_EQ(scope.read(byInt(1)), 11);
    EXPECT_EQ(scope.read(byInt(2)), 2);
    EXPECT_EQ(scope.read(byText("four")), 4u);
    EXPECT_TRUE(scope.read(byEnum(Tab::history)));
    EXPECT_FALSE(scope.read(byEnum(Tab::contacts)));
    EXPECT_EQ(scope.read(byHashed(Person{7, "Ann"})), "Ann");
    // Equal keys are the same member, however else they differ.
    EXPECT_EQ(scope.read(byHashed(Person{7, "Annette"})), "Ann");
    EXPECT_EQ(scope.read(byOrdered(Slot{2, 3})), 23);
    // Writing one member leaves its neighbours alone: Slot{3, 2} still reads its own 3 * 10 + 2.
    scope.set(byOrdered(Slot{2, 3}), 0);
    EXPECT_EQ(scope.read(byOrdered(Slot{3, 2})), 32);
}

TEST(StateNotifier, SetStateWithAnEqualStateNotifiesNobody) {
    state::Scope scope;
    int changes = 0;
    auto subscription = scope.listen(counterProvider, [&](const int&) { ++changes; });
    const auto counter = scope.notifier(counterProvider);
    counter->reset();
    counter->reset();
    // The first reset goes from 10 to 0 and notifies; the second sets 0 over 0.
    EXPECT_EQ(changes, 1);
}

TEST(StateNotifier, SetStateNotifiesAndAWatchedChangeRecreatesTheNotifier) {
    Counter::constructed = 0;
    Counter::destroyed = 0;
    {
        state::Scope scope;
        std::vector<std::pair<int, int>> seen;
        auto subscription = scope.listen(counterProvider, [&](const int* previous, const int& next) {
            // Dereferencing previous is fine here because the listener did not ask for an
            // immediate call, the one case in which there is no previous value.
            seen.emplace_back(*previous, next);
        });
        const auto counter = scope.notifier(counterProvider);
        counter->add();
        counter->add();
        EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{10, 11}, {11, 12}}));

        // The listened provider is recreated at once and starts at 5 * 10, so the listener hears
        // {12, 50}. The old notifier is no longer mounted.
        scope.set(stepProvider, 5);
        EXPECT_EQ(Counter::destroyed, 0);  // kept alive by `counter`
        EXPECT_FALSE(counter->mounted());
        counter->reset();  // a dropped notifier changes nothing
        EXPECT_THROW(counter->add(), std::logic_error);  // nor reaches the scope through its ref
        EXPECT_EQ(scope.read(counterProvider), 50);
        // The notifier has to be fetched again, since `counter` still points to the dropped one.
        // The new one adds the new step: 50 + 5 = 55.
        scope.notifier(counterProvider)->add();
        EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{10, 11}, {11, 12}, {12, 50}, {50, 55}}));
        EXPECT_EQ(Counter::constructed, 2);
    }
    // The first Counter goes with the local pointer and the second with the scope, both at the end
    // of the block.
    EXPECT_EQ(Counter::destroyed, 2);
}

TEST(StateNotifier, WhatABuildListensToEndsWithTheBuild) {
    const auto source = state::cell(1);
    std::vector<int> heard;
    const auto echo = state::cell<int>([&](state::Ref& ref) {
        ref.listen(source, [&heard](const int& next) { heard.push_back(next); }, state::Fire::immediately);
        return 0;
    });
    state::Scope scope;
    scope.read(echo);
    scope.set(source, 2);
    // Ends the build of echo and its listener with it. Nobody watches echo, so it is not rebuilt
    // and the 3 set next goes unheard.
    scope.invalidate(echo);
    scope.set(source, 3);
    EXPECT_EQ(heard, (std::vector<int>{1, 2}));
}

TEST(StateScope, DestroyingTheScopeDisposesNewestBuildFirstAndOutlivingSubscriptionsAreHarmless) {
    std::vector<std::string> disposed;
    const auto base = state::cell<int>([&](state::Ref& ref) {
        ref.onDispose([&] { disposed.push_back("base"); });
        return 1;
    });
    const auto top = state::derived([&](state::Ref& ref) {
        ref.onDispose([&] { disposed.push_back("top"); });
        return ref.watch(base) + 1;
    });
    // Both are declared outside the block so that they outlive the scope and can be used after it
    // is gone.
    state::Subscription outliving;
    std::function<void()> lateWrite;
    {
        state::Scope scope;
        outliving = scope.listen(top, [](const int&) {});
        scope.notifier(counterProvider);
        lateWrite = [counter = scope.notifier(counterProvider)] { counter->reset(); };
    }
    // top watches base, so it is disposed while the value it was computed from is still there.
    EXPECT_EQ(disposed, (std::vector<std::string>{"top", "base"}));
    EXPECT_FALSE(outliving.active());
    // The captured pointer keeps the notifier alive past its scope, and a reset on it must then do
    // nothing.
    lateWrite();
    outliving.cancel();
}

TEST(StateRef, AWeakRefLeadsBackToItsBuildOnlyWhileTheBuildLives) {
    std::optional<state::WeakRef> kept;
    const auto step = state::cell(1);
    const auto holder = state::derived([&](state::Ref& ref) {
        // Each build overwrites kept, so the test copies it into first before the step changes.
        // Afterwards first belongs to the replaced build and kept to the current one.
        kept.emplace(ref);
        return ref.watch(step);
    });
    std::optional<state::WeakRef> first;
    {
        state::Scope scope;
        const auto listening = scope.listen(holder, [](const int&) {});
        first = kept;
        ASSERT_NE(first->lock(), nullptr);
        EXPECT_EQ(first->lock()->read(step), 1);
        scope.set(step, 2);
        EXPECT_EQ(first->lock(), nullptr);  // replaced
        ASSERT_NE(kept->lock(), nullptr);
    }
    EXPECT_EQ(kept->lock(), nullptr);  // its scope is gone
}
