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
        ref.onDispose([this, key] { ++disposed[key]; });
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
    friend auto operator<=>(const Slot&, const Slot&) = default;
};

}  // namespace

template <>
struct std::hash<Person> {
    std::size_t operator()(const Person& person) const noexcept { return std::hash<int>{}(person.id); }
};

namespace {

const auto stepProvider = state::cell(1);

// Starts at ten times the watched step and adds the step on each call.
class Counter : public state::Notifier<int> {
public:
    explicit Counter(state::Ref& ref) : Notifier(ref, ref.watch(stepProvider) * 10) { ++constructed; }
    ~Counter() override { ++destroyed; }

    void add() { setState(state() + ref().read(stepProvider)); }
    void reset() { setState(0); }

    static inline int constructed = 0;
    static inline int destroyed = 0;
};

const auto counterProvider = state::notifier<Counter>({.name = "counterProvider"});

TEST(StateRef, AWeakRefLeadsBackToItsBuildOnlyWhileTheBuildLives) {
    std::optional<state::WeakRef> kept;
    const auto step = state::cell(1);
    const auto holder = state::derived([&](state::Ref& ref) {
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

}  // namespace
