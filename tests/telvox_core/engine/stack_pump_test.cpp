#include <linphone/core.h>

#include <chrono>
#include <thread>

#include "engine_fixture.h"
#include "telvox_core/engine/sip_stack.h"
#include "telvox_core/engine/stack_pump.h"
#include "tests/support/rtp_sink.h"
#include "tests/support/sipp.h"

namespace telvox_core::engine::testing {
namespace {

using test_support::Sipp;
using Clock = std::chrono::steady_clock;

// The pump sleeps in the stack's poll for as long as it is told, unless
// something wakes it; a wait that is not woken outlasts the test's bound.
constexpr std::chrono::milliseconds kLongWait{60000};
constexpr std::chrono::seconds kSafety{30};

class StackPumpTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        stack_.emplace(EpConfig::fromJsonText(endpointDocument()), SipStack::Options{});
        pump_.emplace(stack_->core());
    }
    void TearDown() override {
        pump_.reset();
        stack_.reset();
        EngineFixture::TearDown();
    }

    // Waits in the pump; true when something woke it before the safety bound.
    bool wokenWhileWaiting() {
        const auto start = Clock::now();
        pump_->wait(kLongWait);
        return Clock::now() - start < kSafety;
    }

    std::optional<SipStack> stack_;
    std::optional<StackPump> pump_;
};

TEST_F(StackPumpTest, AnInterruptFromAnotherThreadEndsTheWait) {
    std::thread other([this] { pump_->interrupt(); });
    EXPECT_TRUE(wokenWhileWaiting());
    other.join();
}

TEST_F(StackPumpTest, AReceivedInviteIsServedInTheWaitAndEndsIt) {
    test_support::RtpSink media;
    Sipp caller(Sipp::Options("uac_declined").to("127.0.0.1:" + std::to_string(stack_->listeningPort("udp")))
                    .key("rtp_port", std::to_string(media.port())));
    EXPECT_TRUE(wokenWhileWaiting());
    EXPECT_EQ(linphone_core_get_calls_nb(stack_->core()), 1);
    EXPECT_TRUE(pump_->busy());
}

}  // namespace
}  // namespace telvox_core::engine::testing
