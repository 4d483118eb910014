// The exit sequence: its participants in order, bounded and independent of
// each other's failures, then the child windows, then exit code 0.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "app/core/models/contact_records.h"
#include "app/session/instance/global_ref.h"
#include "app/session/instance/new_engine_request.h"
#include "platform/core/completion.h"
#include "platform/state/scope.h"
#include "platform/virtual_scheduler.h"
#include "tests/support/event_loop.h"
#include "tests/support/main_instance.h"

namespace corvala {
namespace {

using namespace std::chrono_literals;
using testing::Contains;

// Runs the exit from the event loop and returns the loop's exit code.
int exitCodeOfShutdown(AppInstance& instance) {
    // Declared outside the callback, so the task is still held when the callback has returned and
    // is released only after the loop has ended.
    QCoro::Task<> exiting;
    // A zero timer fires once exec() is running. Qt ignores an exit request made before the loop
    // starts, so calling shutdown() directly here could leave exec() waiting for the safety timer.
    QTimer::singleShot(0, [&] { exiting = instance.shutdown(); });
    // Code 99 stands for a hang: an exit that does not end the loop fails the callers' comparison
    // with 0 instead of blocking the test run.
    QTimer::singleShot(test_support::safetyTimeout, [] { QCoreApplication::exit(99); });
    return QApplication::exec();
}

// Runs the exit on a virtual clock and notes in `ran` which participants were started, in order.
// The clock and its scope are declared before the instance, so they are destroyed after it.
class ShutdownTest : public ::testing::Test {
protected:
    ShutdownParticipant participant(std::string name, ShutdownStage stage, std::function<QCoro::Task<>()> run) {
        return {.name = std::move(name), .stage = stage, .run = std::move(run)};
    }
    // The body notes its name and finishes without suspending, so `ran` shows the order in which
    // the sequence reached the participants.
    std::function<QCoro::Task<>()> recording(std::string name) {
        return [this, name]() -> QCoro::Task<> {
            ran.push_back(name);
            co_return;
        };
    }

    platform::VirtualScheduler clock;
    platform::ScopedScheduler scoped{clock};
    test_support::MainInstance main{CORVALA_PROGRAM};
    std::vector<std::string> ran;
};

// One exit meets a participant that hangs, one that throws, one that was cancelled and an open
// child window. The others must still run, and the loop must still end with 0.
TEST_F(ShutdownTest, RunsEveryParticipantInOrderDespiteFailuresClosesTheChildrenAndExitsWithZero) {
    platform::state::Scope scope;
    setGlobalRef(&scope);
    bool childStarted = false;
    // The child's call to this handler is the sign that it is up. The answer is the contact with
    // the id 12 that its request names.
    main.windowHost->setMethodHandler([&](platform::multiwindow::MethodCall) -> QCoro::Task<nlohmann::ordered_json> {
        childStarted = true;
        co_return Contact{.id = 12, .displayName = "Petrov"}.toJson();
    });
    const std::string request = NewEngineRequest::toJson({{"id", "12"}}, *main.instance, WindowType::chat).dump();
    const int child = test_support::awaitTask(main.windowHost->createWindow("chat", request));
    // The returned id does not show that the child has got as far as calling the main window, so
    // wait for its call before closing it.
    ASSERT_TRUE(test_support::waitUntil([&] { return childStarted; }));
    ASSERT_THAT(main.windowHost->childIds(), testing::ElementsAre(child));

    // Registered out of order: the stages decide the order, the registration only within a stage.
    auto hanging = std::make_shared<platform::Completion<std::monostate>>();
    // Holds the registrations until the test ends, well past the exit.
    std::vector<ShutdownRegistration> registrations;
    const auto add = [&](std::string name, ShutdownStage stage, std::function<QCoro::Task<>()> run) {
        registrations.push_back(main.instance->addShutdownParticipant(participant(std::move(name), stage, std::move(run))));
    };
    // Registered first but expected last: its stage outweighs its place in the list.
    add("browser engine", ShutdownStage::browser, recording("browser"));
    add("unregistration", ShutdownStage::sipAfterPanels, recording("sip again"));
    add("invite panels", ShutdownStage::invitePanels, recording("invites"));
    // The co_return after the throw makes this lambda a coroutine, so the exception ends up in the
    // task and not in the call that starts it.
    add("account panels", ShutdownStage::accountPanels, [this]() -> QCoro::Task<> {
        ran.push_back("accounts");
        throw std::runtime_error("the panel is gone");
        co_return;
    });
    add("card panels", ShutdownStage::operatorCardPanels, recording("cards"));
    add("sip core", ShutdownStage::sip, [this, hanging]() -> QCoro::Task<> {
        // The frame holds its own copy: the lambda and its captures go with the
        // instance, before the completion below resumes this coroutine.
        const auto held = hanging;
        ran.push_back("sip");
        // The timer fires from the event loop, after the coroutine has suspended on the
        // completion. The two seconds reach the limit of 2000 ms that the log line names, without
        // real waiting.
        QTimer::singleShot(0, [this] { clock.advance(2s); });  // the BYEs never get their answers
        co_await *held;
    });
    add("sip accounts", ShutdownStage::sip, recording("sip 2"));
    // Cancelled before the exit, so "gone" must be missing from `ran` although its stage is the
    // first to run.
    auto gone = main.instance->addShutdownParticipant(participant("gone", ShutdownStage::sip, recording("gone")));
    gone.cancel();

    EXPECT_EQ(exitCodeOfShutdown(*main.instance), 0);
    // Within the sip stage the hanging "sip" still comes before "sip 2", as registered. "cards",
    // "accounts" and "invites" follow by stage although they were added in another order, and
    // "accounts" is noted before its throw.
    EXPECT_EQ(ran, (std::vector<std::string>{"sip", "sip 2", "cards", "accounts", "invites", "sip again", "browser"}));
    EXPECT_THAT(main.log.lines, Contains("[E] exit: sip core did not finish within 2000 ms"));
    EXPECT_THAT(main.log.lines, Contains("[E] exit: account panels failed: the panel is gone"));
    EXPECT_FALSE(main.window->visible);
    EXPECT_TRUE(main.windowHost->childIds().empty()) << "window " << child << " is still open";

    // The exit gave up on the sip coroutine but left it suspended. Completing it now lets it run
    // to its end while the fixture still exists.
    hanging->complete({});
    // The scope is a local of this test, so the global pointer must be cleared before it goes.
    setGlobalRef(nullptr);
}

// Unlike the test above, no global ref is set. The sip participant belongs to an earlier stage and
// is skipped, and the exit still ends with 0.
TEST_F(ShutdownTest, WithoutTheWindowStateOnlyTheBrowserStageRuns) {
    auto sip = main.instance->addShutdownParticipant(participant("sip core", ShutdownStage::sip, recording("sip")));
    auto browser =
        main.instance->addShutdownParticipant(participant("browser engine", ShutdownStage::browser, recording("browser")));
    EXPECT_EQ(exitCodeOfShutdown(*main.instance), 0);
    EXPECT_EQ(ran, std::vector<std::string>{"browser"});
}

}  // namespace
}  // namespace corvala
