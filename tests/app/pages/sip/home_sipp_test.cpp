// The whole home page over the real SIP core: Return dials the typed number
// or answers a ringing call, Escape hangs up.
#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <regex>

#include "app/calls/main_screen.h"
#include "app/pages/dial/dial_number_input.h"
#include "app/pages/dial/dialer.h"
#include "app/pages/home/call_control_intent.h"
#include "app/pages/home/home.h"
#include "app/startup/call_keys.h"
#include "support/main_instance.h"
#include "tests/app/pages/sip/sip_screen_fixture.h"

namespace corvala::test {
namespace {

using enum telvox::PjsipInvState;
using testsupport::waitUntil;

// Stands for the main window's root: it acts on the page's call requests.
class CallControlRoot : public QWidget {
public:
    explicit CallControlRoot(platform::state::Scope& scope) : scope_(scope) {}

protected:
    bool event(QEvent* event) override {
        if (event->type() != CallControlIntent::eventType()) return QWidget::event(event);
        event->accept();
        performCallControl(scope_, static_cast<CallControlIntent*>(event)->answer());
        return true;
    }

private:
    platform::state::Scope& scope_;
};

class HomeThroughSipp : public SipScreenFixture {
protected:
    HomeThroughSipp() {
        auto* root = new CallControlRoot(scope());
        auto* column = new QVBoxLayout(root);
        column->setContentsMargins(0, 0, 0, 0);
        home = new Home(scope());
        column->addWidget(home);
        home->dialer().numberField().setFocus();
        mount(root, QSize(425, 900));
    }
    // The page ends before the instance its parts read.
    ~HomeThroughSipp() override { screen.reset(); }

    void type(const char* number) { QTest::keyClicks(&home->dialer().numberField(), number); }
    void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
    std::string number() { return scope().read(dialNumberProvider); }

    BareMainInstance main;
    Home* home = nullptr;
};

TEST_F(HomeThroughSipp, ReturnDialsTheTypedNumberInTheDomainAndEmptiesTheField) {
    auto farEnd = answeringAs("123");
    type("123");
    press(Qt::Key_Return);
    EXPECT_EQ(number(), "");
    const auto id = firstCall();
    ASSERT_TRUE(id);
    ASSERT_TRUE(waitUntil([&] { return stateOf(*id) == pjsipInvStateConfirmed; }));
    press(Qt::Key_Escape);
    ASSERT_TRUE(farEnd->passed()) << farEnd->output();
    EXPECT_TRUE(std::regex_search(farEnd->messages(), std::regex("INVITE sip:123@127\\.0\\.0\\.1[;: ]")))
        << farEnd->messages();
}

TEST_F(HomeThroughSipp, ReturnAnswersARingingCallAndEscapeHangsItUp) {
    type("55");
    auto caller = callingIn();
    const auto id = firstCall();
    ASSERT_TRUE(id);
    ASSERT_TRUE(waitUntil([&] { return stateOf(*id) == pjsipInvStateEarly; }));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return stateOf(*id) == pjsipInvStateConfirmed; }));
    EXPECT_EQ(number(), "55") << "a ringing call takes Return past the dial area";
    press(Qt::Key_Escape);
    ASSERT_TRUE(caller->passed()) << caller->output();
    EXPECT_NE(caller->messages().find("SIP/2.0 200 OK"), std::string::npos) << caller->messages();
    EXPECT_NE(caller->messages().find("BYE sip:"), std::string::npos) << caller->messages();
}

}  // namespace
}  // namespace corvala::test
