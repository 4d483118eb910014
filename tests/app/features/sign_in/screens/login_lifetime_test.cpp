// Login forms that go while their state still waits: the login screen's
// window closed, a settings dialog closed by a click outside it. What the
// waits end with afterwards must reach nothing of the form. Pressed twice
// quickly, Login signs in once.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <algorithm>
#include <optional>
#include <string>

#include "app/features/sign_in/screens/login.h"
#include "app/features/sign_in/screens/login_form.h"
#include "app/features/sign_in/state/sip_registration_port.h"
#include "tests/app/features/sign_in/state/sign_in_fixture.h"
#include "tests/support/late_pbx.h"
#include "tests/support/mid_flight.h"
#include "tests/support/sipp.h"

namespace corvala::auth {
namespace {

// The tests close a login while it waits for an answer, then let that answer come. Each kind of
// wait is a row of closures: open mounts the login, start brings it into the wait, close drops the
// window, and answer releases what was held. The closures share the fixture's members, so they
// depend on that order: start and the button lookup need the login that open has set, and close
// sets it back to null.
class LoginLifetime : public SignInFixture {
protected:
    // A login view in its window, begun, once the engine has started.
    Login& mount(LoginPlace place) {
        login = new Login(scope(), place);
        screen = test_support::mountInWindow(login, {360, 625});
        use(login->notifier());
        // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and this
        // method has to return the login.
        EXPECT_TRUE(test_support::waitUntil([&] {
            const auto controller = scope().read(sipControllerProvider);
            return controller->engineStart()->isDone();
        }));
        return *login;
    }
    void close() {
        screen.reset();
        login = nullptr;
    }
    // Valid only between mount and close, and only for a name the form really has, since the
    // result is dereferenced unchecked.
    QAbstractButton& button(const char* name) { return *login->findChild<QAbstractButton*>(name); }

    // A sign-in whose answer the PBX holds.
    test_support::MidFlightRow signingIn(LoginPlace place, const char* name) {
        return {.name = name,
                .open = [=, this] { mount(place); },
                .start =
                    [this] {
                        // The hold is set before the click, so the answer cannot slip through
                        // before the form is closed.
                        late.hold("POST", "/webapi/auth");
                        type("operator", "demo", registrar.address());
                        button("loginButton").click();
                        // The request has to be at the PBX before the row goes on to close. A
                        // failed ASSERT leaves just this lambda.
                        ASSERT_TRUE(late.reached());
                    },
                .close = [this] { close(); },
                .answer = [this] { late.answer(); }};
    }
    // A captcha reload whose answer the PBX holds.
    test_support::MidFlightRow reloadingCaptcha(LoginPlace place, const char* name) {
        return {.name = name,
                .open = [=, this] { mount(place); },
                .start =
                    [this] {
                        login->notifier().setDomain(domain);
                        // A sign-in uses the same path with POST; the method makes this hold catch
                        // the captcha's request.
                        late.hold("GET", "/webapi/auth");
                        button("captchaReload").click();
                        ASSERT_TRUE(late.reached());
                    },
                .close = [this] { close(); },
                .answer = [this] { late.answer(); }};
    }
    // The registrar's wait, bounded by a timer, which fires after its form went.
    test_support::MidFlightRow awaitingRegistrar(LoginPlace place, const char* name) {
        return {.name = name,
                .open = [=, this] { mount(place); },
                .start =
                    [this] {
                        // A new SIPp for each row, taking the REGISTER in place of the registrar.
                        // The PBX holds nothing here, so the sign-in gets past it to the
                        // registration.
                        silent.emplace(test_support::Sipp::Options("register_silent"));
                        signIn("supervisor", "demo", "127.0.0.1:" + std::to_string(silent->port()));
                        ASSERT_TRUE(test_support::waitUntil(
                            [&] { return silent->messages().find("REGISTER") != std::string::npos; }));
                    },
                .close = [this] { close(); },
                .answer =
                    [this] {
                        // Moves the clock by the whole limit, so the wait runs out without real
                        // time passing. SIPp is dropped only afterwards, which leaves the timer as
                        // what ends the wait.
                        clock.advance(SipRegistrationPort::answerLimit);
                        QCoreApplication::processEvents();
                        silent.reset();
                    }};
    }

    test_support::LatePbx late{*pbx};
    std::optional<test_support::Sipp> silent;
    Login* login = nullptr;
};

TEST_F(LoginLifetime, AFormClosedMidFlightDropsTheLateAnswerQuietly) {
    auto signInOnScreen = signingIn(LoginPlace::screen, "sign-in on the login screen");
    signInOnScreen.twice = test_support::PressedTwice{
        .press =
            [this] {
                // Forgets earlier requests, so the count below covers this double press alone.
                pbx->clearRequests();
                type("supervisor", "demo", registrar.address());
                // No event loop runs between the two clicks, so the first must mark the attempt as
                // running before it returns.
                button("loginButton").click();
                button("loginButton").click();
            },
        .once =
            [this] {
                // The attempt must end signed in before the requests are counted; a count of 2
                // would mean that the second click went through as well.
                if (!attemptEnded() || !login->state().signedIn) return false;
                const auto requests = pbx->requests();
                return std::count_if(requests.begin(), requests.end(), [](const peers::fake_pbx::Request& request) {
                           return request.method == "POST" && request.path == "/webapi/auth";
                       }) == 1;
            }};
    const std::vector<test_support::MidFlightRow> rows = {
        reloadingCaptcha(LoginPlace::screen, "captcha reload on the login screen"),
        reloadingCaptcha(LoginPlace::reRegister, "captcha reload in the re-register dialog"),
        reloadingCaptcha(LoginPlace::changeUser, "captcha reload in the change-user dialog"),
        signingIn(LoginPlace::reRegister, "sign-in in the re-register dialog"),
        signingIn(LoginPlace::changeUser, "sign-in in the change-user dialog"),
        awaitingRegistrar(LoginPlace::screen, "registrar wait on the login screen"),
        awaitingRegistrar(LoginPlace::reRegister, "registrar wait in the re-register dialog"),
        awaitingRegistrar(LoginPlace::changeUser, "registrar wait in the change-user dialog"),
        // Last: its second column signs in.
        signInOnScreen,
    };
    test_support::runMidFlight(rows, window->log.lines);
}

}  // namespace
}  // namespace corvala::auth
