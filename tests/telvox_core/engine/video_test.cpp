// Remote video reaches the host as RGBA frames of the texture the engine was
// given: a video call between two engines, the caller's camera being the
// static picture that headless machines have.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>

#include "telvox_core/engine/host_display.h"
#include "telvox_core/engine/engine_fixture.h"

namespace telvox::engine::testing {
namespace {

using Kind = EventRecorder::Kind;

// The frames the sink received, from the media threads.
struct Frames {
    std::mutex mutex;
    std::condition_variable arrived;
    int count = 0;
    int64_t texture = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t byteLength = 0;
    bool opaque = true;
    std::set<uint32_t> colours;  // distinct RGB values of the last frame, a sign of a picture

    void add(const uint8_t* pixels, int32_t w, int32_t h, int32_t length, int64_t id) {
        const std::lock_guard lock(mutex);
        ++count;
        texture = id;
        width = w;
        height = h;
        byteLength = length;
        colours.clear();
        for (int32_t i = 0; i + 3 < length; i += 4) {
            opaque = opaque && pixels[i + 3] == 255;
            colours.insert(pixels[i] << 16 | pixels[i + 1] << 8 | pixels[i + 2]);
        }
        arrived.notify_all();
    }

    bool waitFor(int n) {
        std::unique_lock lock(mutex);
        return arrived.wait_for(lock, std::chrono::seconds(20), [&] { return count >= n; });
    }
};

class VideoTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        HostDisplay::setSink([this](const uint8_t* pixels, int32_t w, int32_t h, int32_t length, int64_t id) {
            frames_.add(pixels, w, h, length, id);
        });
    }
    void TearDown() override {
        EngineFixture::TearDown();
        HostDisplay::setSink(nullptr);
    }

    Frames frames_;
};

TEST_F(VideoTest, AVideoCallDeliversTheRemotePictureAsRgbaFramesOfTheGivenTexture) {
    start(*engine_, events_);
    EventRecorder calleeEvents;
    Engine callee(calleeEvents);
    start(callee, calleeEvents);
    const int calleePort = callee.listeningPort("udp");
    addAccount(callee, unregisteredAccount("102", "127.0.0.1:" + std::to_string(calleePort)));
    const int account = addAccount(*engine_, unregisteredAccount("101", "127.0.0.1:" + std::to_string(calleePort)));
    callee.setVideoTexture(7);

    CallOpParam video = engine_->defaultCallOpParam();
    video.opt.videoCount = 1;
    const int call = engine_->createCall(account);
    engine_->makeCall(call, "sip:102@127.0.0.1:" + std::to_string(calleePort), video);
    auto incoming = calleeEvents.next([](const EventRecorder::Event& e) {
        return e.kind == Kind::CallState && e.call.state == InvState::Incoming;
    });
    ASSERT_TRUE(incoming);
    callee.answer(incoming->id, video);

    ASSERT_TRUE(frames_.waitFor(2));
    {
        const std::lock_guard lock(frames_.mutex);
        EXPECT_EQ(frames_.texture, 7) << "the caller shows nothing: it has no texture";
        EXPECT_GT(frames_.width, 0);
        EXPECT_GT(frames_.height, 0);
        EXPECT_EQ(frames_.byteLength, frames_.width * frames_.height * 4);
        EXPECT_TRUE(frames_.opaque);
        EXPECT_GT(frames_.colours.size(), 16u) << "a picture, not a blank frame";
    }
    engine_->hangup(call, engine_->defaultCallOpParam());
}

}  // namespace
}  // namespace telvox::engine::testing
