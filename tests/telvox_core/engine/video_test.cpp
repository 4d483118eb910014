// Remote video reaches a texture that the video plugin registered: a video
// call between two engines (the caller's camera is the static picture that
// headless machines have), the callee's display handing frames to the
// plugin through the slot the core would hand it, and a painter's copy read
// from the registry.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

#include "platform/plugins/plugin_host.h"
#include "platform/plugins/texture_registry.h"
#include "telvox_core/engine/host_display.h"
#include "telvox_core/host_bridge.h"
#include "telvox_plugin/telvox_plugin_c_api.h"
#include "tests/support/host_thread_queue.h"
#include "tests/telvox_core/engine/engine_fixture.h"

namespace telvox_core::engine::testing {
namespace {

using Kind = EventRecorder::Kind;
using platform::plugins::MethodReply;
using platform::plugins::PixelBuffer;
using platform::plugins::PluginHost;
using platform::plugins::TextureRegistry;

class VideoTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        TelvoxPluginCApiRegisterWithRegistrar(platform::plugins::toRef(*host_));
        // What the core does with its engine's frames, through a slot of the test's own.
        TelvoxPluginCApiConnectHostBridge(&bridge_);
        HostDisplay::setSink([this](const uint8_t* pixels, int32_t width, int32_t height, int32_t length, int64_t id) {
            bridge_.deliver(pixels, width, height, length, id);
        });
    }
    void TearDown() override {
        EngineFixture::TearDown();
        HostDisplay::setSink(nullptr);
        host_.reset();
        TelvoxPluginCApiConnectHostBridge(nullptr);
    }

    int64_t registerTexture() {
        std::optional<MethodReply> reply;
        host_->invokeMethod("telvox", {.method = "registerTexture", .arguments = {}},
                            [&](MethodReply answer) { reply = std::move(answer); });
        EXPECT_TRUE(reply && reply->kind == MethodReply::Kind::success);
        return reply ? reply->value.get<int64_t>() : 0;
    }

    // Waits until the texture announced `count` frames, as a painter would hear of them.
    bool waitForFrames(int64_t texture, int count) {
        std::mutex mutex;
        std::condition_variable announced;
        int frames = 0;
        const int listener = textures_.addFrameListener(texture, [&] {
            const std::lock_guard lock(mutex);
            ++frames;
            announced.notify_all();
        });
        std::unique_lock lock(mutex);
        const bool arrived = announced.wait_for(lock, std::chrono::seconds(20), [&] { return frames >= count; });
        lock.unlock();
        textures_.removeFrameListener(listener);
        return arrived;
    }

    telvox_host_bridge bridge_;
    test_support::HostThreadQueue hostThread_;
    TextureRegistry textures_;
    std::unique_ptr<PluginHost> host_ = std::make_unique<PluginHost>(textures_, hostThread_.poster());
};

TEST_F(VideoTest, AVideoCallPaintsTheRemotePictureIntoTheRegisteredTexture) {
    const int64_t shown = registerTexture();
    const int64_t other = registerTexture();
    EventRecorder calleeEvents;
    Engine callee(calleeEvents);
    const auto [account, calleeUri] = startDirectPeers(callee, calleeEvents);
    callee.setVideoTexture(shown);

    CallOpParam video = engine_->defaultCallOpParam();
    video.opt.videoCount = 1;
    const int call = engine_->createCall(account);
    engine_->makeCall(call, calleeUri, video);
    auto incoming = calleeEvents.next([](const EventRecorder::Event& e) {
        return e.kind == Kind::CallState && e.call.state == InvState::Incoming;
    });
    ASSERT_TRUE(incoming);
    callee.answer(incoming->id, video);

    ASSERT_TRUE(waitForFrames(shown, 2));
    PixelBuffer frame;
    ASSERT_TRUE(textures_.copyFrame(shown, frame));
    EXPECT_GT(frame.width, 0);
    EXPECT_GT(frame.height, 0);
    ASSERT_EQ(frame.pixels.size(), static_cast<size_t>(frame.width) * frame.height * 4);
    std::set<uint32_t> colours;
    bool opaque = true;
    for (size_t i = 0; i < frame.pixels.size(); i += 4) {
        opaque = opaque && frame.pixels[i + 3] == 255;
        colours.insert(frame.pixels[i] << 16 | frame.pixels[i + 1] << 8 | frame.pixels[i + 2]);
    }
    EXPECT_TRUE(opaque);
    EXPECT_GT(colours.size(), 16u) << "a picture, not a blank frame";
    EXPECT_FALSE(textures_.copyFrame(other, frame)) << "frames reach only the texture the engine was given";
    engine_->hangup(call, engine_->defaultCallOpParam());
}

}  // namespace
}  // namespace telvox_core::engine::testing
