// The transfer's steps as the transfer controls and the event bus's
// conference command run them: one writer, whoever asks.

#include "app/features/calls/state/transfer_steps.h"

#include <gtest/gtest.h>

#include "app/features/calls/state/calls.h"
#include "app/features/calls/state/outgoing_call.h"
#include "app/features/calls/state/transfer.h"
#include "app/session/instance/instance_handles.h"
#include "platform/state/state.h"
#include "tests/support/fake_call_control_port.h"
#include "tests/support/recorded_log.h"

namespace corvala {
namespace {

using Journal = std::vector<std::string>;

constexpr int source = 7;

// Sets up a signed-in domain and one confirmed call, and swaps the call control port for a fake.
// The steps under test then leave two traces to check: commands in the journal and values in the
// scope's providers.
class TransferStepsTest : public ::testing::Test {
protected:
    TransferStepsTest() {
        scope_.set(authorizationDataProvider,
                   std::make_shared<AuthorizationData>(AuthorizationData{.domainName = "example.test"}));
        scope_.set(callStateProvider(source),
                   CallState{.callId = source, .state = telvox::PjsipInvState::pjsipInvStateConfirmed});
    }

    // Declared before the scope because the fake port made there writes into it. Members are
    // destroyed in reverse order, so the journal outlives the scope.
    test_support::CallLog calls;
    test_support::RecordedLog log;
    platform::state::Scope scope_{
        {callControlPortProvider.overrideWith([this](platform::state::Ref&) -> std::shared_ptr<CallControlPort> {
            return std::make_shared<test_support::FakeCallControlPort>(calls);
        })}};
};

// The row's own transfer (already in transfer mode) and the distribution
// call's, which the operator card asks for, run the same steps.
TEST_F(TransferStepsTest, AnAttendedTransferHoldsTheSourceAndCallsTheTargetForConsultationForEitherCaller) {
    struct Case {
        const char* caller;
        CallDetails target;
        utils::DialOrigin origin;
    };
    // Unlike a typed number, this target carries a communication id, which must reach the
    // consultation call.
    CallDetails card = CallDetails::unknown("301", "example.test");
    card.fromCard = true;
    card.communicationId = "c-9";
    const Case cases[] = {
        {"the transfer controls", transferTarget(scope_, "300"), utils::DialOrigin::user},
        {"the operator card", card, utils::DialOrigin::outside},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caller);
        // Emptied for each case, so the exact comparison below sees the commands of this caller
        // alone. The transfer providers are reset for the same reason; the source call's own state
        // is not set up again.
        calls.calls.clear();
        resetTransferProviders(scope_);
        startAttendedTransfer(scope_, source, c.target, c.origin);
        const std::string number = c.target.number.number;
        // The order matters: the source is put on hold before the target is called, so the two
        // conversations do not overlap.
        EXPECT_EQ(calls.calls, (Journal{"setHold(7)", "makeCall(sip:" + number + "@example.test)"}));
        const CallState held = scope_.read(callStateProvider(source));
        EXPECT_TRUE(held.hold && held.isTransferring);
        EXPECT_EQ(scope_.read(transferTypeProvider), TransferType::attended);
        EXPECT_EQ(scope_.read(transferringCallProvider), source);
        EXPECT_EQ(scope_.read(transferringCallDetailsProvider), c.target);
        // The details of the call being dialled are left here for whoever handles it next. Without
        // the transfer mark it would be an ordinary call, and there would be nothing to hand the
        // party over to.
        const auto consultation = scope_.read(outgoingCallDetailsProvider);
        ASSERT_TRUE(consultation);
        EXPECT_TRUE(consultation->forTransfer) << "the consultation call becomes the destination";
        EXPECT_EQ(consultation->communicationId, c.target.communicationId);
    }
}

// The number has "?X-Injected=yes" after its digits; in a SIP address, what follows the question
// mark is read as header fields. The attended start is tried for both origins and the blind one
// once. The refusal has to come before the first step, or the source would be left on hold with no
// target being called.
TEST_F(TransferStepsTest, ANumberTheDiallingRuleRefusesChangesNothing) {
    for (const auto origin : {utils::DialOrigin::user, utils::DialOrigin::outside}) {
        startAttendedTransfer(scope_, source, CallDetails::unknown("301?X-Injected=yes", "example.test"), origin);
    }
    startBlindTransfer(scope_, source, CallDetails::unknown("301?X-Injected=yes", "example.test"));
    EXPECT_TRUE(calls.calls.empty());
    EXPECT_FALSE(scope_.read(callStateProvider(source)).hold);
    EXPECT_EQ(scope_.read(transferringCallProvider), std::nullopt);
}

TEST_F(TransferStepsTest, HandingOverWithoutAConsultationCallSaysSoAndSendsNothing) {
    // Half of what a handover needs: the source is known, but there is no destination call yet.
    scope_.set(transferringCallProvider, std::optional(source));
    transferAbonent(scope_);
    EXPECT_TRUE(calls.calls.empty());
    EXPECT_EQ(log.lines, (Journal{"[E] transfer: no consultation call to hand the party over to; nothing sent"}));

    // With the destination known the same call goes through, so the earlier refusal left nothing
    // behind that blocks a retry. The source comes first in the command and the consultation call
    // second.
    scope_.set(transferDestinationCallProvider, std::optional(9));
    transferAbonent(scope_);
    EXPECT_EQ(calls.calls, (Journal{"transfer(7, 9)"}));
}

}  // namespace
}  // namespace corvala
