// Login forms that go while their state still waits: the login screen's
// window closed, a settings dialog closed by a click outside it. What the
// waits end with afterwards must reach nothing of the form.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <string>

#include "app/features/sign_in/screens/login.h"
#include "app/features/sign_in/state/sip_registration_port.h"
#include "tests/app/features/sign_in/state/sign_in_fixture.h"
#include "tests/support/sipp.h"

namespace corvala::auth::test {
namespace {

class LoginLifetime : public SignInFixture {
protected:
    // A login view in its window, begun, once the engine has started.
    Login& mount(LoginPlace place) {
        auto* login = new Login(scope(), place);
        screen = corvala::test::mountInWindow(login, {360, 625});
        use(login->notifier());
        EXPECT_TRUE(testsupport::waitUntil([&] {
            const auto controller = scope().read(sipControllerProvider);
            return controller->engineStart()->isDone();
        }));
        return *login;
    }
    bool logged(const std::string& text) const {
        const auto& lines = window->log.lines;
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
};

// The registrar's wait is bounded by a timer, which fires after its form went.
TEST_F(LoginLifetime, ARegistrationWaitOutlivingItsFormEndsQuietly) {
    for (const LoginPlace place : {LoginPlace::screen, LoginPlace::changeUser}) {
        test_support::Sipp silent(test_support::Sipp::Options("register_silent"));
        mount(place);
        signIn("supervisor", "demo", "127.0.0.1:" + std::to_string(silent.port()));
        ASSERT_TRUE(testsupport::waitUntil([&] { return silent.messages().find("REGISTER") != std::string::npos; }));
        screen.reset();
        clock.advance(SipRegistrationPort::answerLimit);
        QCoreApplication::processEvents();
        EXPECT_FALSE(logged("too long to wait for sip register")) << "the form's sign-in stopped where it was";
    }
}

}  // namespace
}  // namespace corvala::auth::test
