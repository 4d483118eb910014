// The plugin as the app meets it: registered through its C entry, called on
// the "telvox" channel, fed through the slot the core hands it (a slot of the
// test's own here) and painted from the texture registry.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/plugins/plugin_host.h"
#include "platform/plugins/texture_registry.h"
#include "telvox_core/host_bridge.h"
#include "telvox_plugin/telvox_plugin_c_api.h"
#include "tests/support/host_thread_queue.h"
#include "tests/telvox_plugin/frames.h"

using platform::plugins::MethodReply;
using platform::plugins::PixelBuffer;
using platform::plugins::PluginHost;
using platform::plugins::TextureRegistry;

namespace {

class TelvoxPluginTest : public testing::Test {
protected:
    TelvoxPluginTest() {
        TelvoxPluginCApiConnectHostBridge(&bridge);
        startPlugin();
    }
    ~TelvoxPluginTest() override {
        host.reset();
        TelvoxPluginCApiConnectHostBridge(nullptr);
    }

    void startPlugin() {
        host = std::make_unique<PluginHost>(textures, hostThread.poster());
        TelvoxPluginCApiRegisterWithRegistrar(platform::plugins::toRef(*host));
    }
    void deliver(const TestFrame& frame, int64_t textureId) { ::deliver(bridge, frame, textureId); }

    MethodReply call(const std::string& method) {
        std::optional<MethodReply> reply;
        host->invokeMethod("telvox", {.method = method, .arguments = {{"ignored", true}}},
                           [&](MethodReply answer) { reply = std::move(answer); });
        EXPECT_TRUE(reply.has_value()) << method << " was not answered at once";
        return reply.value_or(MethodReply{});
    }

    int64_t registerTexture() {
        const MethodReply reply = call("registerTexture");
        EXPECT_EQ(reply.kind, MethodReply::Kind::success);
        return reply.value.get<int64_t>();
    }

    // The latest frame of a texture as a painter copies it, or none.
    std::optional<PixelBuffer> latest(int64_t textureId) const {
        PixelBuffer frame;
        if (!textures.copyFrame(textureId, frame)) return std::nullopt;
        return frame;
    }

    // The fill byte of the texture's latest frame, checked to be whole and
    // untorn; -1 when the texture has no frame.
    int fillOf(int64_t textureId) const {
        const auto frame = latest(textureId);
        if (!frame) return -1;
        EXPECT_EQ(frame->pixels.size(), static_cast<std::size_t>(frame->width) * frame->height * 4);
        EXPECT_TRUE(std::ranges::all_of(frame->pixels, [&](uint8_t byte) { return byte == frame->pixels[0]; }));
        return frame->pixels[0];
    }

    telvox_host_bridge bridge;
    test_support::HostThreadQueue hostThread;
    TextureRegistry textures;
    std::unique_ptr<PluginHost> host;
};

TEST_F(TelvoxPluginTest, RegisterTextureGivesDistinctTexturesAndFramesReachOnlyTheirOwn) {
    const int64_t first = registerTexture();
    const int64_t second = registerTexture();
    EXPECT_NE(first, second);
    EXPECT_EQ(fillOf(first), -1) << "no frame before the first push";

    deliver(TestFrame(4, 2, 11), first);
    EXPECT_EQ(fillOf(first), 11);
    EXPECT_EQ(fillOf(second), -1);

    deliver(TestFrame(2, 2, 22), second);
    EXPECT_EQ(fillOf(first), 11);
    EXPECT_EQ(fillOf(second), 22);
    EXPECT_EQ(latest(second)->width, 2);
}

TEST_F(TelvoxPluginTest, FrameForAnUnknownTextureIsDropped) {
    const int64_t known = registerTexture();
    deliver(TestFrame(2, 2, 7), known);

    for (const int64_t unknown : {known + 1, int64_t{0}, int64_t{-1}}) deliver(TestFrame(2, 2, 99), unknown);

    EXPECT_EQ(fillOf(known), 7);
    EXPECT_FALSE(latest(known + 1).has_value());
}

TEST_F(TelvoxPluginTest, EveryMethodCallIsLoggedAndOtherMethodsAreNotImplemented) {
    testing::internal::CaptureStdout();
    const MethodReply other = call("startVideo");
    registerTexture();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "received method startVideo\nreceived method registerTexture\n");
    EXPECT_EQ(other.kind, MethodReply::Kind::notImplemented);
}

TEST_F(TelvoxPluginTest, DestroyedPluginEmptiesHostBridgeAndUnregistersItsTextures) {
    const int64_t texture = registerTexture();
    deliver(TestFrame(2, 2, 5), texture);
    EXPECT_FALSE(bridge.empty());

    host.reset();

    EXPECT_TRUE(bridge.empty());
    EXPECT_FALSE(latest(texture).has_value());
    deliver(TestFrame(2, 2, 6), texture);  // the core may go on delivering; nothing receives it
}

// The core is loaded only when the engine starts, long after the plugin was
// made; its slot may also be handed over again.
TEST_F(TelvoxPluginTest, APluginMadeBeforeTheSlotArrivesIsFedOnceItDoes) {
    host.reset();
    TelvoxPluginCApiConnectHostBridge(nullptr);
    startPlugin();
    const int64_t texture = registerTexture();
    EXPECT_TRUE(bridge.empty());

    telvox_host_bridge loaded;
    TelvoxPluginCApiConnectHostBridge(&loaded);
    ::deliver(loaded, TestFrame(2, 2, 3), texture);
    EXPECT_EQ(fillOf(texture), 3);

    TelvoxPluginCApiConnectHostBridge(&bridge);
    EXPECT_TRUE(loaded.empty()) << "the slot handed over before is emptied";
    deliver(TestFrame(2, 2, 4), texture);
    EXPECT_EQ(fillOf(texture), 4);
}

// The core's media thread pushes frames, changing their size now and then,
// while a painter copies them out: every copy is one whole frame. Run under
// ThreadSanitizer as well, which reports any unguarded access.
TEST_F(TelvoxPluginTest, PusherAndPainterRunTogether) {
    const int64_t texture = registerTexture();
    std::atomic<bool> pushing{true};

    std::thread painter([&] {
        while (pushing) fillOf(texture);
    });
    std::thread pusher([&] {
        for (int i = 0; i < 600; ++i) deliver(TestFrame(16 + i % 3 * 8, 12, static_cast<uint8_t>(i)), texture);
        pushing = false;
    });
    pusher.join();
    painter.join();

    EXPECT_EQ(fillOf(texture), 599 % 256);
    EXPECT_EQ(latest(texture)->width, 16 + 599 % 3 * 8);
}

}  // namespace
