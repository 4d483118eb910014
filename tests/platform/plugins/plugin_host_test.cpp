/*
 * Exercises the host's two directions of traffic: method calls that a handler answers through a
 * MethodResult, and events that plugins send through an EventSink to a channel's listener. Events
 * are posted to a HostThreadQueue, which the tests run by hand, so they can look at the state
 * between sending and delivery. The last two tests build their own host in an inner scope, to see
 * what its destruction does to a sink still held and to its plugins.
 */
#include "platform/plugins/plugin_host.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/plugins/texture_registry.h"
#include "tests/support/host_thread_queue.h"

using namespace platform::plugins;

namespace {

class PluginHostTest : public testing::Test {
protected:
    // Returns what was answered before invokeMethod came back, or nothing. The callback writes to
    // a local by reference, so a method answered later must not go through here; the "later" case
    // below calls the host directly for that reason.
    std::optional<MethodReply> invoke(const std::string& channel, const std::string& method) {
        std::optional<MethodReply> reply;
        host.invokeMethod(channel, {.method = method, .arguments = nullptr},
                          [&reply](MethodReply answer) { reply = std::move(answer); });
        return reply;
    }

    test_support::HostThreadQueue hostThread;
    TextureRegistry textures;
    // Declared last and so destroyed first, while the registry and the queue it was built from
    // still exist.
    PluginHost host{textures, hostThread.poster()};
};

TEST_F(PluginHostTest, ChannelWithoutHandlerAnswersNotImplemented) {
    EXPECT_EQ(invoke("nobody", "anything")->kind, MethodReply::Kind::notImplemented);
}

TEST_F(PluginHostTest, HandlerAnswersOnceWhenItChooses) {
    std::vector<std::unique_ptr<MethodResult>> kept;
    host.setMethodCallHandler("ch", [&](const MethodCall& call, std::unique_ptr<MethodResult> result) {
        if (call.method == "now") {
            result->success(Json{{"n", 1}});
            // The second answer has to be ignored: if it reached the callback it would overwrite
            // the success, and the checks on "now" below would fail.
            result->error("late", "ignored");
        } else if (call.method == "fails") {
            result->error("bad", "it went wrong");
        } else if (call.method == "later") {
            // Moving the result out keeps it alive after the handler returns, which leaves the
            // call open instead of ending it as "drops" does.
            kept.push_back(std::move(result));
        }  // "drops" lets its result go unanswered
    });

    const auto now = invoke("ch", "now");
    EXPECT_EQ(now->kind, MethodReply::Kind::success);
    EXPECT_EQ(now->value, (Json{{"n", 1}}));

    const auto fails = invoke("ch", "fails");
    EXPECT_EQ(fails->kind, MethodReply::Kind::error);
    EXPECT_EQ(fails->errorCode, "bad");
    EXPECT_EQ(fails->errorMessage, "it went wrong");

    // The handler returns without touching the result, so its destruction is what produces the
    // error reply, and the caller is not left waiting.
    const auto dropped = invoke("ch", "drops");
    EXPECT_EQ(dropped->kind, MethodReply::Kind::error);
    EXPECT_EQ(dropped->errorMessage, "the handler of \"drops\" gave no reply");

    std::optional<MethodReply> later;
    host.invokeMethod("ch", {.method = "later", .arguments = nullptr}, [&later](MethodReply answer) { later = std::move(answer); });
    EXPECT_FALSE(later.has_value());
    kept.front()->success(42);
    EXPECT_EQ(later->value, 42);
}

// What one channel's listener received, and on which thread.
struct Heard {
    std::vector<ChannelEvent> events;
    std::vector<std::thread::id> threads;

    // The function holds a pointer to this object, so the Heard must stay where it is for as long
    // as the host may call the listener.
    EventListener listener() {
        return [this](const ChannelEvent& event) {
            events.push_back(event);
            threads.push_back(std::this_thread::get_id());
        };
    }
};

TEST_F(PluginHostTest, EventsFromAnotherThreadReachTheListenerInOrderOnTheHostThread) {
    Heard heard;
    host.setEventListener("browser/events", heard.listener());
    const std::shared_ptr<EventSink> sink = host.eventSink("browser/events");
    constexpr int count = 200;
    std::thread plugin([&] {
        for (int i = 0; i < count; ++i) sink->success(Json{{"n", i}});
        sink->error("gone", "the browser went away");
    });
    // With the sending thread finished and the queue not yet run, an event seen here could only
    // have been delivered on the plugin's thread.
    plugin.join();
    EXPECT_TRUE(heard.events.empty()) << "delivered inside the plugin's call";

    // 200 successes and the closing error make 201 queued deliveries.
    ASSERT_TRUE(hostThread.runUntil(count + 1));
    ASSERT_EQ(heard.events.size(), count + 1u);
    for (int i = 0; i < count; ++i) {
        EXPECT_FALSE(heard.events[i].isError);
        EXPECT_EQ(heard.events[i].value, (Json{{"n", i}}));
    }
    EXPECT_TRUE(heard.events.back().isError);
    EXPECT_EQ(heard.events.back().errorCode, "gone");
    EXPECT_EQ(heard.events.back().errorMessage, "the browser went away");
    for (const auto thread : heard.threads) EXPECT_EQ(thread, std::this_thread::get_id());
}

TEST_F(PluginHostTest, AnEventNobodyListensToWhenItArrivesIsDropped) {
    Heard heard;
    host.setEventListener("kept", heard.listener());
    host.setEventListener("stopped", heard.listener());
    host.eventSink("unheard")->success("to nobody");
    host.eventSink("stopped")->success("after the listener left");
    host.eventSink("kept")->success("heard");
    // Removed after its event was sent but before the queue runs: who listens is decided on
    // delivery, not on sending.
    host.setEventListener("stopped", nullptr);

    // Dropped events still take a place in the queue, so three tasks run although one event is
    // heard.
    EXPECT_EQ(hostThread.runPending(), 3);
    ASSERT_EQ(heard.events.size(), 1u);
    EXPECT_EQ(heard.events[0].value, "heard");
}

TEST(PluginHost, ASinkThatOutlivesItsHostSendsNowhere) {
    test_support::HostThreadQueue hostThread;
    TextureRegistry textures;
    Heard heard;
    std::shared_ptr<EventSink> sink;
    {
        PluginHost host(textures, hostThread.poster());
        host.setEventListener("ch", heard.listener());
        sink = host.eventSink("ch");
        sink->success("queued before the host went");
    }
    sink->success("sent after it went");
    // Both tasks are still queued and run, the one from before the host's end and the one from
    // after it. Neither may touch the destroyed host or call its listener.
    EXPECT_EQ(hostThread.runPending(), 2);
    EXPECT_TRUE(heard.events.empty());
}

TEST(PluginHost, DestroysItsPluginsNewestFirst) {
    std::vector<std::string> destroyed;
    struct Recording : Plugin {
        Recording(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
        ~Recording() override { log.push_back(name); }
        // Refers to the vector outside the inner scope, because the destructors write to it while
        // the host is being torn down.
        std::vector<std::string>& log;
        std::string name;
    };
    {
        test_support::HostThreadQueue hostThread;
        TextureRegistry textures;
        PluginHost host(textures, hostThread.poster());
        host.addPlugin(std::make_unique<Recording>(destroyed, "first"));
        host.addPlugin(std::make_unique<Recording>(destroyed, "second"));
        EXPECT_TRUE(destroyed.empty());
    }
    EXPECT_EQ(destroyed, (std::vector<std::string>{"second", "first"}));
}

}  // namespace
