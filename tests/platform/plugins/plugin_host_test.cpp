#include "platform/plugins/plugin_host.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/plugins/texture_registry.h"

using namespace platform::plugins;

namespace {

class PluginHostTest : public testing::Test {
protected:
    std::optional<MethodReply> invoke(const std::string& channel, const std::string& method) {
        std::optional<MethodReply> reply;
        host.invokeMethod(channel, {.method = method, .arguments = nullptr},
                          [&reply](MethodReply answer) { reply = std::move(answer); });
        return reply;
    }

    TextureRegistry textures;
    PluginHost host{textures};
};

TEST_F(PluginHostTest, ChannelWithoutHandlerAnswersNotImplemented) {
    EXPECT_EQ(invoke("nobody", "anything")->kind, MethodReply::Kind::notImplemented);
}

TEST_F(PluginHostTest, HandlerAnswersOnceWhenItChooses) {
    std::vector<std::unique_ptr<MethodResult>> kept;
    host.setMethodCallHandler("ch", [&](const MethodCall& call, std::unique_ptr<MethodResult> result) {
        if (call.method == "now") {
            result->success(Json{{"n", 1}});
            result->error("late", "ignored");
        } else if (call.method == "fails") {
            result->error("bad", "it went wrong");
        } else if (call.method == "later") {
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

    const auto dropped = invoke("ch", "drops");
    EXPECT_EQ(dropped->kind, MethodReply::Kind::error);
    EXPECT_EQ(dropped->errorMessage, "the handler of \"drops\" gave no reply");

    std::optional<MethodReply> later;
    host.invokeMethod("ch", {.method = "later", .arguments = nullptr}, [&later](MethodReply answer) { later = std::move(answer); });
    EXPECT_FALSE(later.has_value());
    kept.front()->success(42);
    EXPECT_EQ(later->value, 42);
}

TEST(PluginHost, DestroysItsPluginsNewestFirst) {
    std::vector<std::string> destroyed;
    struct Recording : Plugin {
        Recording(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
        ~Recording() override { log.push_back(name); }
        std::vector<std::string>& log;
        std::string name;
    };
    {
        TextureRegistry textures;
        PluginHost host(textures);
        host.addPlugin(std::make_unique<Recording>(destroyed, "first"));
        host.addPlugin(std::make_unique<Recording>(destroyed, "second"));
        EXPECT_TRUE(destroyed.empty());
    }
    EXPECT_EQ(destroyed, (std::vector<std::string>{"second", "first"}));
}

}  // namespace
