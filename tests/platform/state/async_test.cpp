/*
 * Drives async providers and notifiers through loading, data and error with a hand-operated
 * Server. A fetch suspends its coroutine until the test calls answer or fail with the request's
 * index, which resumes the coroutine inside that call, so the effects can be checked right
 * afterwards without an event loop. Listeners write the states they receive as short texts, and
 * the tests compare the whole sequence.
 */
#include <gtest/gtest.h>

#include <QCoroTask>
#include <coroutine>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/guarded.h"
#include "platform/state/async.h"
#include "platform/state/state.h"

namespace state = platform::state;

namespace {

// A server the test answers by hand: each fetch waits until the test
// resolves it, in any order.
class Server {
public:
    // The handle is filled in when the fetching coroutine suspends; either the answer or the
    // failure is set before it is resumed.
    struct Request {
        int input = 0;
        std::coroutine_handle<> waiting;
        std::optional<std::string> answer;
        std::exception_ptr failure;
    };

    struct Awaiter {
        // Shared with the server's list, so the request stays valid for whichever side needs it
        // longer.
        std::shared_ptr<Request> request;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiting) { request->waiting = waiting; }
        std::string await_resume() {
            if (request->failure) std::rethrow_exception(request->failure);
            return *request->answer;
        }
    };

    // Requests stay in the list after being answered, so an index is simply the number of earlier
    // fetches.
    Awaiter fetch(int input) {
        requests.push_back(std::make_shared<Request>(Request{input, {}, {}, {}}));
        return Awaiter{requests.back()};
    }

    // The answer is stored first because resume() runs the coroutine on at once and it reads the
    // answer there. A request may be resolved just once: its handle is stale after the coroutine
    // has moved on.
    void answer(std::size_t index, std::string text) {
        requests.at(index)->answer = std::move(text);
        requests.at(index)->waiting.resume();
    }

    void fail(std::size_t index, const std::string& text) {
        requests.at(index)->failure = std::make_exception_ptr(std::runtime_error(text));
        requests.at(index)->waiting.resume();
    }

    std::vector<std::shared_ptr<Request>> requests;
};

using Text = state::AsyncValue<std::string>;

// Shows kept data beside the state: "loading one" is a reload over the old value, and "error one
// (timed out)" a failure that still has it.
std::string describe(const Text& value) {
    std::string text = value.isLoading() ? "loading" : value.hasError() ? "error" : "data";
    if (value.hasValue()) text += " " + *value.value;
    if (value.hasError()) text += " (" + platform::describeException(value.error) + ")";
    return text;
}

const auto inputProvider = state::cell(1);

struct AsyncTest : ::testing::Test {
    Server server;
    // Input 0 stands for "signed out": nothing to fetch, no request.
    const state::DerivedHandle<Text> profileProvider = state::async([this](state::Ref& ref) -> QCoro::Task<std::string> {
        // Watching the input is what makes the provider run again when a test sets a new one.
        const int input = ref.watch(inputProvider);
        if (input == 0) co_return "nobody";
        co_return co_await server.fetch(input);
    });
    // Declared after the server and the provider and so destroyed before them.
    state::Scope scope;
    std::vector<std::string> seen;
    // Has to come after seen, because firing immediately writes to it during construction. A test
    // body therefore starts with "loading" recorded and request 0 open for input 1.
    state::Subscription subscription = scope.listen(
        profileProvider, [this](const Text& next) { seen.push_back(describe(next)); }, state::Fire::immediately);
};

}  // namespace

TEST_F(AsyncTest, LoadingKeepsThePreviousDataAndAnOvertakenResultIsDropped) {
    server.answer(0, "one");
    // Input 2 becomes request 1 and input 3 request 2. They are answered in reverse, so the older
    // result arrives last and must not replace "three". The two changes show up as a single
    // "loading one".
    scope.set(inputProvider, 2);
    scope.set(inputProvider, 3);
    server.answer(2, "three");
    server.answer(1, "two");  // for input 2, which input 3 overtook

    EXPECT_EQ(seen, (std::vector<std::string>{"loading", "data one", "loading one", "data three"}));
    EXPECT_EQ(describe(scope.read(profileProvider)), "data three");
}

TEST_F(AsyncTest, AnErrorStaysUntilTheInputChanges) {
    server.answer(0, "one");
    scope.set(inputProvider, 2);
    server.fail(1, "timed out");
    // Reading a failed provider must not start another fetch; the count stays at two, one request
    // for each input so far.
    scope.read(profileProvider);
    EXPECT_EQ(describe(scope.read(profileProvider)), "error one (timed out)");
    EXPECT_EQ(server.requests.size(), 2u);

    scope.set(inputProvider, 3);
    server.answer(2, "three");
    EXPECT_EQ(seen, (std::vector<std::string>{"loading", "data one", "loading one", "error one (timed out)",
                                              "loading one", "data three"}));
}

TEST_F(AsyncTest, AResultAvailableAtOnceSkipsTheLoadingState) {
    server.answer(0, "one");
    scope.set(inputProvider, 0);
    // For input 0 the coroutine finishes without suspending, so the data follows directly, with no
    // "loading one" between.
    EXPECT_EQ(seen, (std::vector<std::string>{"loading", "data one", "data nobody"}));
    EXPECT_EQ(server.requests.size(), 1u);
}

namespace {

using Themes = std::vector<std::string>;

// Call themes of one group: loaded when built, reloaded after each addition.
class ThemesNotifier : public state::AsyncNotifier<Themes> {
public:
    ThemesNotifier(state::Ref& ref, int group) : AsyncNotifier(ref), group_(group) { track(load(server, group)); }

    QCoro::Task<> add(std::string theme) {
        // Holds the notifier while the addition is awaited. addThenLoad reads group_ after a
        // suspension, so the object must still be there even if the last listener has left.
        auto self = keepAlive();
        // With the loading state hidden, listeners keep seeing the old list until the new one
        // replaces it.
        auto adding = track(addThenLoad(std::move(theme)), state::Loading::hidden);
        co_await adding;
    }

    // Has to be set by a test before a notifier is built, since the constructor fetches from it
    // right away.
    static inline Server* server = nullptr;

private:
    // Static, with what it needs passed as arguments: a late answer can resume it after the
    // notifier is gone without touching the object.
    static QCoro::Task<Themes> load(Server* server, int group) {
        std::string text = co_await server->fetch(group);
        co_return text.empty() ? Themes{} : Themes{text};
    }

    QCoro::Task<Themes> addThenLoad(std::string theme) {
        // The negative group marks the addition, so group 7 sends -7 and then 7 for the reload
        // that follows it.
        co_await server->fetch(-group_);
        std::string reloaded = co_await server->fetch(group_);
        co_return Themes{theme, reloaded};
    }

    int group_;
};

const auto themesProvider = state::notifierFamily<int, ThemesNotifier>({.autoDispose = true});

}  // namespace

TEST(AsyncNotifier, LoadsWhenWatchedKeepsItsListWhileAddingAndReloadsWhenWatchedAgain) {
    Server server;
    ThemesNotifier::server = &server;
    state::Scope scope;
    std::vector<std::string> seen;
    auto watching = scope.listen(
        themesProvider(7),
        [&](const state::AsyncValue<Themes>& next) {
            std::string text = next.isLoading() ? "loading" : next.hasError() ? "error" : "data";
            for (const auto& theme : next.value.value_or(Themes{})) text += " " + theme;
            seen.push_back(text);
        },
        state::Fire::immediately);
    server.answer(0, "sales");

    // Runs up to its first fetch within this call, which is request 1; answering it leads straight
    // to request 2, the reload. The task is finished once that is answered too.
    auto adding = scope.notifier(themesProvider(7))->add("support");
    server.answer(1, "");
    server.answer(2, "sales");
    EXPECT_TRUE(adding.isReady());
    EXPECT_EQ(seen, (std::vector<std::string>{"loading", "data sales", "data support sales"}));

    // The last listener leaves and the notifier is disposed of, so listening again builds a new
    // one. It loads from scratch as request 3, without the old list.
    watching.cancel();
    watching = scope.listen(themesProvider(7), [](const state::AsyncValue<Themes>&) {});
    EXPECT_EQ(server.requests.size(), 4u);
    EXPECT_EQ(server.requests.back()->input, 7);
    EXPECT_TRUE(scope.read(themesProvider(7)).isLoading());
    // Answers the last load so that its coroutine is not left suspended when the test ends.
    server.answer(3, "");
}

TEST(AsyncNotifier, AResultArrivingAfterDisposalIsDropped) {
    Server server;
    ThemesNotifier::server = &server;
    state::Scope scope;
    {
        // The subscription ends with this block while request 0 is still open.
        auto watching = scope.listen(themesProvider(1), [](const state::AsyncValue<Themes>&) {});
    }
    server.answer(0, "late");
    // The late answer must not turn up as data here. Reading builds a new notifier, whose own
    // fetch is request 1.
    EXPECT_TRUE(scope.read(themesProvider(1)).isLoading());
    server.answer(1, "");
}
