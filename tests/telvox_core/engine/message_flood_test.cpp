// Floods of MESSAGEs through the registrar, as a busy or hostile day brings
// them: what the engine keeps of them, what its log keeps, and whether a
// burst arrives whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/rotating_file.h"
#include "telvox_core/engine/messenger.h"
#include "tests/support/kamailio.h"
#include "tests/support/resident_memory.h"
#include "tests/support/sipp.h"
#include "tests/telvox_core/engine/engine_fixture.h"

namespace telvox_core::engine::testing {
namespace {

using test_support::Kamailio;
using test_support::Sipp;

// Every message body starts with its number in the flood and ";".
std::vector<int> numbersOf(const std::vector<std::string>& heads) {
    std::vector<int> numbers;
    for (const std::string& head : heads) numbers.push_back(std::atoi(head.c_str()));
    return numbers;
}

class MessageFloodTest : public EngineFixture {
protected:
    void SetUp() override {
#if defined(__SANITIZE_THREAD__)
        GTEST_SKIP() << "a flood takes minutes under ThreadSanitizer and crosses no thread the other tests do not";
#endif
        EngineFixture::SetUp();
    }

    void startRegistered(unsigned logLevel = 3) {
        start(*engine_, events_, logLevel);
        const int id = addAccount(*engine_, accountAt("101", registrar.address()));
        ASSERT_EQ(nextRegistration(events_, id)->reg.code, 200u);
        events_.keepMessageHeads(8);
    }

    // `count` MESSAGEs of `bodyBytes` from senders s1, s2, ... through the
    // registrar, `perSecond` of them a second; true when each was taken.
    bool flood(int count, std::size_t bodyBytes, int perSecond) {
        Sipp sender(Sipp::Options("message_flood")
                        .to(registrar.address())
                        .times(count)
                        .rate(perSecond)
                        .key("body", std::string(bodyBytes, 'm'))
                        .flood(std::chrono::seconds(240)));
        const bool passed = sender.passed(std::chrono::seconds(250));
        if (!passed) ADD_FAILURE() << sender.output().substr(0, 3000) << sender.errors().substr(0, 3000);
        return passed;
    }

    Kamailio registrar{"registrar.cfg", {{"PASSWORD", kPassword}}};
};

// liblinphone kept every received message in its database and a room for
// every sender, in the engine's memory until exit: 5,000 messages of 60 KiB
// from 5,000 senders took hundreds of megabytes and slowed each message
// down. The engine now keeps none of them. What it holds meanwhile is each
// message's transaction, which lives on for 32 s after its answer to absorb
// retransmissions (without the body); the memory in use is back once those
// have ended. At the highest level the core log holds every message, and its
// files stay within the rotation's bound.
TEST_F(MessageFloodTest, LargeMessagesFromManySendersLeaveTheEngineAndItsLogBounded) {
    startRegistered(6);
    constexpr int warmUp = 100;
#if defined(__SANITIZE_ADDRESS__)
    // Sanitized, the engine takes a message of 60 KiB in tens of milliseconds.
    constexpr int flooded = 600;
    constexpr int perSecond = 10;
#else
    constexpr int flooded = 5000;
    constexpr int perSecond = 100;
#endif
    ASSERT_TRUE(flood(warmUp, 60 * 1024, perSecond));
    ASSERT_EQ(events_.messageHeads(warmUp, std::chrono::seconds(30)).size(), std::size_t{warmUp});
    const std::int64_t heldBefore = test_support::heapBytesInUse();
    const std::int64_t residentBefore = test_support::residentBytes();

    ASSERT_TRUE(flood(flooded, 60 * 1024, perSecond));
    EXPECT_EQ(events_.messageHeads(warmUp + flooded, std::chrono::seconds(60)).size(), std::size_t{warmUp + flooded});
    const std::int64_t atTheEnd = test_support::heapBytesInUse() - heldBefore;
    // No event tells when the flood's transactions have ended.
    const auto settled = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (test_support::heapBytesInUse() - heldBefore >= 20'000'000 && std::chrono::steady_clock::now() < settled) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    const std::int64_t held = test_support::heapBytesInUse() - heldBefore;
    std::fprintf(stderr, "after %d messages of 60 KiB: held %+.1f MB (%+.1f MB at the end of the flood), resident %+.1f MB\n",
                 flooded, static_cast<double>(held) / 1e6, static_cast<double>(atTheEnd) / 1e6,
                 static_cast<double>(test_support::residentBytes() - residentBefore) / 1e6);
    EXPECT_LT(held, 20'000'000);
    expectACallIsAnswered(registrar.address());

    const platform::LogRotation bound;
    std::uintmax_t total = 0;
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("pjsip_core.log")) continue;
        files.push_back(name);
        total += entry.file_size();
        // A file passes its bound by one record at most: a whole message.
        EXPECT_LE(entry.file_size(), bound.maxBytes + 2 * Messenger::kMaxBodyBytes) << name;
    }
    std::fprintf(stderr, "core log at level 6: %zu files, %.1f MB in all\n", files.size(), static_cast<double>(total) / 1e6);
    EXPECT_LE(files.size(), static_cast<std::size_t>(bound.keptFiles) + 1);
    if (flooded * 10'000 > static_cast<int>(bound.maxBytes)) {
        EXPECT_TRUE(std::ranges::count(files, "pjsip_core.log.1")) << "the flood (about 10 kB of log each) was rotated";
    }
}

// The kernel dropped what a burst brought faster than liblinphone takes it
// (its socket's buffer overflowed), and the registrar's retransmissions
// brought the rest late and out of order. A burst at a rate the registrar
// relays arrives whole, in order, and each message once.
TEST_F(MessageFloodTest, ABurstArrivesWholeInOrderAndEachMessageOnce) {
    startRegistered();
    constexpr int burst = 1000;
    ASSERT_TRUE(flood(burst, 200, 2000));
    std::vector<int> expected;
    for (int n = 1; n <= burst; ++n) expected.push_back(n);
    EXPECT_EQ(numbersOf(events_.messageHeads(burst, std::chrono::seconds(30))), expected);
}

}  // namespace
}  // namespace telvox_core::engine::testing
