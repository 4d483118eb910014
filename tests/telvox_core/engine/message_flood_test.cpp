// Floods of MESSAGEs through the registrar, as a busy or hostile day brings
// them: what the engine keeps of them, what its log keeps, and whether a
// burst arrives whole at the socket buffer a stock kernel grants.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/rotating_file.h"
#include "telvox_core/engine/messenger.h"
#include "tests/support/kamailio.h"
#include "tests/support/resident_memory.h"
#include "tests/support/sanitizer_build.h"
#include "tests/support/sipp.h"
#include "tests/telvox_core/engine/engine_fixture.h"

namespace telvox_core::engine::testing {
namespace {

using test_support::Kamailio;
using test_support::Sipp;

// The datagrams the UDP socket bound to `port` dropped for a full receive
// buffer so far (the last column of /proc/net/udp).
long droppedAt(int port) {
    std::ifstream sockets("/proc/self/net/udp");
    std::string line;
    std::getline(sockets, line);  // the column names
    while (std::getline(sockets, line)) {
        std::istringstream fields(line);
        std::string slot;
        std::string local;
        fields >> slot >> local;
        if (std::stoi(local.substr(local.find(':') + 1), nullptr, 16) != port) continue;
        return std::atol(line.substr(line.find_last_of(' ') + 1).c_str());
    }
    return 0;
}

// Every message body starts with its number in the flood and ";".
std::vector<int> numbersOf(const std::vector<std::string>& heads) {
    std::vector<int> numbers;
    for (const std::string& head : heads) numbers.push_back(std::atoi(head.c_str()));
    return numbers;
}

class MessageFloodTest : public EngineFixture {
protected:
    void SetUp() override {
#if defined(CORVALA_THREAD_SANITIZER)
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
// down. The engine keeps none of them now, and answers each without a
// transaction to keep. At the highest level the core log holds every
// message, and its files stay within the rotation's bound.
TEST_F(MessageFloodTest, LargeMessagesFromManySendersLeaveTheEngineAndItsLogBounded) {
    startRegistered(6);
    constexpr int warmUp = 100;
#if defined(CORVALA_ADDRESS_SANITIZER)
    // Sanitized, the engine takes a message of 60 KiB and logs it whole in
    // milliseconds.
    constexpr int flooded = 600;
    constexpr int perSecond = 40;
#else
    constexpr int flooded = 5000;
    // kamailio holds each relayed message for 5 s after its answer; faster,
    // 60 KiB messages outgrow its shared memory and it answers 500.
    constexpr int perSecond = 100;
#endif
    ASSERT_TRUE(flood(warmUp, 60 * 1024, perSecond));
    ASSERT_EQ(events_.messageHeads(warmUp, std::chrono::seconds(30)).size(), std::size_t{warmUp});
    const std::int64_t heldBefore = test_support::heapBytesInUse();
    const std::int64_t residentBefore = test_support::residentBytes();

    ASSERT_TRUE(flood(flooded, 60 * 1024, perSecond));
    EXPECT_EQ(events_.messageHeads(warmUp + flooded, std::chrono::seconds(60)).size(), std::size_t{warmUp + flooded});
    const std::int64_t held = test_support::heapBytesInUse() - heldBefore;
    std::fprintf(stderr, "after %d messages of 60 KiB: held %+.1f MB, resident %+.1f MB\n", flooded,
                 static_cast<double>(held) / 1e6, static_cast<double>(test_support::residentBytes() - residentBefore) / 1e6);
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

// Bursts from the registrar at a stock kernel's socket buffer (208 KiB
// asked, 416 KiB granted): liblinphone took a few hundred MESSAGEs a second,
// so the kernel dropped most of a burst and the registrar's retransmissions
// brought the rest late and out of order. The engine now takes them as fast
// as they come; whatever a busy host makes the kernel drop still arrives,
// retransmitted, and every message reaches the app once.
TEST_F(MessageFloodTest, BurstsAtAStockKernelsBufferArriveWholeAndEachMessageOnce) {
    coreSettings_["receiveBufferBytes"] = 212'992;
    startRegistered();
    const struct {
        int count;
        std::size_t bodyBytes;
        int perSecond;
    } bursts[] = {{1000, 200, 2000}, {1000, 20'000, 500}};
    std::size_t arrived = 0;
    for (const auto& burst : bursts) {
        SCOPED_TRACE(std::to_string(burst.bodyBytes) + " bytes at " + std::to_string(burst.perSecond) + "/s");
        const long droppedBefore = droppedAt(engine_->listeningPort("udp"));
        ASSERT_TRUE(flood(burst.count, burst.bodyBytes, burst.perSecond));
        const auto heads = events_.messageHeads(arrived + burst.count, std::chrono::seconds(30));
        std::vector<int> numbers = numbersOf({heads.begin() + static_cast<std::ptrdiff_t>(std::min(arrived, heads.size())), heads.end()});
        arrived = heads.size();
        int outOfOrder = 0;
        for (std::size_t n = 1; n < numbers.size(); ++n) outOfOrder += numbers[n] < numbers[n - 1] ? 1 : 0;
        std::fprintf(stderr, "burst of %d of %zu bytes at %d/s: %zu arrived, %d out of order, %ld dropped at the engine's socket\n",
                     burst.count, burst.bodyBytes, burst.perSecond, numbers.size(), outOfOrder,
                     droppedAt(engine_->listeningPort("udp")) - droppedBefore);
        std::sort(numbers.begin(), numbers.end());
        std::vector<int> expected;
        for (int n = 1; n <= burst.count; ++n) expected.push_back(n);
        EXPECT_EQ(numbers, expected);
    }
    EXPECT_NE(coreLog().find("with a receive buffer of 425984 bytes"), std::string::npos) << "not a stock kernel's buffer";
}

}  // namespace
}  // namespace telvox_core::engine::testing
