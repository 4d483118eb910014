// The slot through which the core hands frames to the plugin.

#include "telvox_core/host_bridge.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace {

TEST(HostBridge, AnEmptySlotDropsFramesAndAnAssignedOneReceivesThem) {
    telvox_host_bridge bridge;
    const uint8_t pixels[4] = {1, 2, 3, 4};
    bridge.deliver(pixels, 1, 1, 4, 7);

    int64_t received = 0;
    bridge.assign([&](const uint8_t* frame, int32_t, int32_t, int32_t, int64_t textureId) {
        EXPECT_EQ(frame, pixels);
        received = textureId;
    });
    EXPECT_FALSE(bridge.empty());
    bridge.deliver(pixels, 1, 1, 4, 7);
    EXPECT_EQ(received, 7);

    bridge.reset();
    EXPECT_TRUE(bridge.empty());
    bridge.deliver(pixels, 1, 1, 4, 8);
    EXPECT_EQ(received, 7);
}

// What the plugin relies on when it goes: once the slot has been emptied, the
// receiver it held is no longer running.
TEST(HostBridge, EmptyingWaitsForTheCallUnderWay) {
    telvox_host_bridge bridge;
    std::promise<void> entered;
    std::promise<void> release;
    std::atomic<bool> resetReturned{false};
    bool resetReturnedDuringCall = true;
    bridge.assign([&](const uint8_t*, int32_t, int32_t, int32_t, int64_t) {
        entered.set_value();
        release.get_future().wait();
        resetReturnedDuringCall = resetReturned;
    });

    std::promise<void> resetting;
    std::thread media([&] { bridge.deliver(nullptr, 0, 0, 0, 1); });
    entered.get_future().wait();
    std::thread owner([&] {
        resetting.set_value();
        bridge.reset();
        resetReturned = true;
    });
    // The call is let go only once the owner is on its way into reset, which
    // it reaches long before the receiver has woken up.
    resetting.get_future().wait();
    release.set_value();
    owner.join();
    media.join();

    EXPECT_FALSE(resetReturnedDuringCall);
    EXPECT_TRUE(bridge.empty());
}

}  // namespace
