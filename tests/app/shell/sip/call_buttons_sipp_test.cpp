// The call and hang-up buttons placing, ending and answering real calls.
#include <QHBoxLayout>
#include <QTest>
#include <regex>

#include "app/features/calls/screens/call_buttons.h"
#include "app/features/calls/state/dial_field.h"
#include "telvox/errors.h"
#include "tests/app/shell/sip/sip_screen_fixture.h"

namespace corvala {
namespace {

using enum telvox::PjsipInvState;
using test_support::waitUntil;

// Clicks the two call buttons and checks the SIP messages logged by the far end. The constructor
// mounts both icons on one page over the fixture's scope, where dialNumberProvider holds the
// number to dial. A test waits for the call to be confirmed before it clicks hang-up, so that the
// call ends with a BYE and not as a cancelled attempt.
class CallButtonsThroughSipp : public SipScreenFixture {
protected:
    CallButtonsThroughSipp() {
        auto* page = new QWidget;
        auto* row = new QHBoxLayout(page);
        call = new CallControlIcon(scope(), true);
        hangUp = new CallControlIcon(scope(), false);
        row->addWidget(call);
        row->addWidget(hangUp);
        mount(page, QSize(200, 100));
    }

    CallControlIcon* call = nullptr;
    CallControlIcon* hangUp = nullptr;
};

TEST_F(CallButtonsThroughSipp, TheCallButtonDialsTheTypedNumberAndTheHangUpButtonEndsTheCall) {
    auto farEnd = answeringAs("201");
    // Fills the field prefix by prefix, as typing 201 would.
    for (const char* digits : {"2", "20", "201"}) scope().set(dialNumberProvider, std::string(digits));
    QTest::mouseClick(call, Qt::LeftButton);
    EXPECT_EQ(scope().read(dialNumberProvider), "");
    const auto id = firstCall();
    ASSERT_TRUE(id);
    ASSERT_TRUE(waitUntil([&] { return stateOf(*id) == pjsipInvStateConfirmed; }));
    // The button follows the call's state and may lag behind it, and a disabled widget ignores
    // clicks.
    ASSERT_TRUE(waitUntil([&] { return hangUp->isEnabled(); }));
    QTest::mouseClick(hangUp, Qt::LeftButton);
    ASSERT_TRUE(farEnd->passed()) << "it got the BYE: " << farEnd->output();
    EXPECT_TRUE(std::regex_search(farEnd->messages(), std::regex("INVITE sip:201@127\\.0\\.0\\.1[;: ]")))
        << farEnd->messages();
    EXPECT_TRUE(waitUntil([&] { return !hangUp->isEnabled(); }));
}

TEST_F(CallButtonsThroughSipp, ARingingCallIsAnsweredByTheCallButton) {
    const auto port = scope().read(callControlPortProvider);
    // Tried before any call comes in, so 4242 cannot be the id of a real one.
    EXPECT_THROW(port->mute(4242, true), telvox::StateError) << "an id the core does not know";
    auto caller = callingIn();
    // The click must wait for both: the call has to be known as incoming, and the button has to
    // accept clicks.
    ASSERT_TRUE(waitUntil([&] { return scope().read(isOneIncoming) && call->isEnabled(); }));
    QTest::mouseClick(call, Qt::LeftButton);
    const auto id = firstCall();
    ASSERT_TRUE(id);
    ASSERT_TRUE(waitUntil([&] { return stateOf(*id) == pjsipInvStateConfirmed; }));
    QTest::mouseClick(hangUp, Qt::LeftButton);
    ASSERT_TRUE(caller->passed()) << caller->output();
    EXPECT_NE(caller->messages().find("SIP/2.0 200 OK"), std::string::npos) << caller->messages();
}

}  // namespace
}  // namespace corvala
