// The operator panel over a real distribution call: sipp calls in as the
// PBX's queue, with the queue headers and a greeting, and the panel's buttons
// answer, decline and end the call.
#include <QPushButton>
#include <QTest>

#include "app/features/operator/screens/blinking_label.h"
#include "app/features/operator/screens/call_theme_column.h"
#include "app/features/operator/screens/operator_control.h"
#include "platform/overlays/context_menu_host.h"
#include "tests/app/shell/sip/sip_screen_fixture.h"

namespace corvala {
namespace {

using enum telvox::PjsipInvState;
using test_support::waitUntil;

class OperatorPanelThroughSipp : public SipScreenFixture {
protected:
    // Signed in as an operator who is ready for calls, the panel on screen.
    OperatorPanelThroughSipp() {
        scope().set(authorizationDataProvider, std::make_shared<AuthorizationData>(AuthorizationData{
                                                   .userName = "101", .domainName = domain, .isOperator = true}));
        scope().read(callControlPortProvider)->readyToRecieveCalls(true);
        panel = new OperatorControl(scope());
        mount(new platform::overlays::ContextMenuHost(panel), QSize(425, 300));
    }

    // sipp calling 101 as the queue of group 5; it answers our 603 or waits
    // for our BYE.
    std::unique_ptr<test_support::Sipp> queueCallingIn() {
        return callingInThrough(registrar, media.port(),
                                {.headers = "X-AftercallTime: 30\nX-AutobreakTime: 15\nX-CallGroupId: 5\nX-CallType: ACD\n"
                                            "X-Greeting: \"Delivery line\""});
    }

    bool shows(const QString& text, const QStringList& buttons) {
        return waitUntil([&] {
            QStringList shown;
            for (auto* button : panel->buttons()) shown << button->text();
            return panel->look().text == text && shown == buttons;
        });
    }

    void press(int button) { QTest::mouseClick(panel->buttons().at(static_cast<std::size_t>(button)), Qt::LeftButton); }

    OperatorControl* panel = nullptr;
};

TEST_F(OperatorPanelThroughSipp, AcceptAnswersTheRingingCallAndStopEndsItIntoAfterCallWork) {
    auto queue = queueCallingIn();
    ASSERT_TRUE(shows("pbx", {"Accept call", "Decline call"}));
    ASSERT_NE(panel->greeting(), nullptr);
    EXPECT_EQ(panel->greeting()->text(), "Delivery line");

    press(0);
    ASSERT_TRUE(shows("pbx", {"Transfer", "Stop call"}));
    EXPECT_EQ(panel->greeting(), nullptr);
    press(1);
    ASSERT_TRUE(queue->passed()) << queue->output();
    EXPECT_NE(queue->messages().find("SIP/2.0 200 OK"), std::string::npos) << queue->messages();
    EXPECT_NE(queue->messages().find("BYE sip:"), std::string::npos) << queue->messages();
    ASSERT_TRUE(shows("After Call Work", {"End", "Break"}));
    EXPECT_NE(panel->themeColumn()->content(), nullptr);
}

TEST_F(OperatorPanelThroughSipp, DeclineRefusesTheRingingCall) {
    auto queue = queueCallingIn();
    ASSERT_TRUE(shows("pbx", {"Accept call", "Decline call"}));
    press(1);
    ASSERT_TRUE(queue->passed()) << queue->output();
    EXPECT_NE(queue->messages().find("SIP/2.0 603"), std::string::npos) << queue->messages();
    EXPECT_EQ(queue->messages().find("SIP/2.0 200 OK"), std::string::npos) << queue->messages();
}

}  // namespace
}  // namespace corvala
