// The away hooks: installed only while away, and what activity then does.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "app/session/window/away_hooks.h"
#include "platform/activity/activity_hook.h"

namespace corvala {
namespace {

// Tests that AwayHooks holds one mouse and one keyboard hook just while the presence is an away
// word, and that activity then asks for "Online" if the user is ready for calls. The fake backend
// keeps the callbacks in a map and fires them on demand. A test sets the presence, triggers
// activity and reads the requested updates.
class FakeActivityHook final : public platform::activity::ActivityHook {
public:
    bool initialize() override { return true; }
    int addMouseHook(Callback callback) override { return add("mouse", std::move(callback)); }
    int addKeyboardHook(Callback callback) override { return add("keyboard", std::move(callback)); }
    void removeHook(int id) override { hooks.erase(id); }

    void activity(const std::string& kind) {
        // Runs over a copy because a callback may lead to removeHook, and erasing the current
        // entry would invalidate the loop's iterator.
        auto copy = hooks;
        for (auto& [id, hook] : copy) {
            if (hook.first == kind) hook.second();
        }
    }

    std::map<int, std::pair<std::string, Callback>> hooks;
    int added = 0;

private:
    int add(std::string kind, Callback callback) {
        hooks.emplace(++added, std::pair{std::move(kind), std::move(callback)});
        return added;
    }
};

AppPresence presence(const char* word) { return AppPresence{.statusText = word}; }

class AwayHooksTest : public ::testing::Test {
protected:
    FakeActivityHook backend;
    AppState appState{.readyForCalls = true};
    std::vector<std::string> updates;
    // Declared last, since its callbacks use the members above, which must outlive it.
    AwayHooks hooks{&backend, [this] { return appState; },
                    [this](const AppPresence& next) { updates.push_back(next.statusText); }};

    void presenceIs(const char* word) {
        appState.appPresence = presence(word);
        hooks.presenceChanged(appState.appPresence);
    }
};

TEST_F(AwayHooksTest, OnePairOfHooksLivesThroughTheWholeAwayPeriod) {
    presenceIs("Online");
    EXPECT_TRUE(backend.hooks.empty());
    presenceIs("away");
    presenceIs("op_away");
    presenceIs("AWAY");
    EXPECT_EQ(backend.hooks.size(), 2u);
    // added counts every installation ever made, so 2 shows the pair was kept across the three
    // away words and not replaced.
    EXPECT_EQ(backend.added, 2);
    presenceIs("Online");
    EXPECT_TRUE(backend.hooks.empty());
    hooks.presenceChanged(std::nullopt);
    EXPECT_FALSE(hooks.installed());
}

TEST_F(AwayHooksTest, ActivityBringsAReadyUserBackOnline) {
    presenceIs("away");
    backend.activity("mouse");
    backend.activity("keyboard");
    // The updates are only recorded and the presence stays away, so the hooks remain and the
    // second activity asks again.
    EXPECT_EQ(updates, (std::vector<std::string>{"Online", "Online"}));
}

TEST_F(AwayHooksTest, ActivityChangesNothingWhileNotReadyForCalls) {
    presenceIs("op_away");
    // Readiness is withdrawn after the hooks went in, which shows it is looked up at the moment of
    // activity.
    appState.readyForCalls = false;
    backend.activity("mouse");
    EXPECT_TRUE(updates.empty());
}

TEST(AwayHooks, NothingIsInstalledWithoutABackend) {
    // A null backend is allowed and simply leaves the hooks uninstalled.
    AwayHooks hooks(nullptr, [] { return AppState{}; }, [](const AppPresence&) {});
    hooks.presenceChanged(presence("away"));
    EXPECT_FALSE(hooks.installed());
}

}  // namespace
}  // namespace corvala
