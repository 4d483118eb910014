// The sign-in against real peers: the fake PBX over HTTPS, kamailio as the
// registrar and sipp as a registrar that never answers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/core/exceptions/app_exceptions.h"
#include "app/features/sign_in/state/sip_register.h"
#include "app/features/sign_in/state/sip_registration_port.h"
#include "app/features/subscriptions/state/buddy_storage.h"
#include "app/session/account/endpoint.h"
#include "app/session/account/nimbo_api.h"
#include "app/session/account/sign_in_flags.h"
#include "app/session/settings/config_document.h"
#include "app/session/settings/settings_provider.h"
#include "app/session/settings/sip_config_documents.h"
#include "nimbo_api/client/api.h"
#include "nimbo_api/client/token_times.h"
#include "tests/app/features/sign_in/state/sign_in_fixture.h"
#include "tests/support/sipp.h"

namespace corvala::auth {
namespace {

using namespace std::chrono_literals;
using nlohmann::ordered_json;

// Builds the HA1 value of digest authentication, the hex MD5 of user, realm and password joined by
// colons, with the PBX's domain as the realm. A client can register with it in place of the
// password. The tests compare it with the stored credential and also search logs and files for it.
std::string digestOf(const peers::FakePbx::Account& account) {
    const std::string secret = std::string(account.userName) + ":" + peers::FakePbx::kDomain + ":" + account.password;
    return QCryptographicHash::hash(QByteArray::fromStdString(secret), QCryptographicHash::Md5).toHex().toStdString();
}

// Reads in binary mode so that the search for secrets sees the bytes as they were written. A file
// that cannot be opened gives an empty text.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The PBX's reply to the sign-in replaced.
peers::fake_pbx::ScriptRule signInReply(int status, std::optional<std::string> body = std::nullopt,
                                peers::fake_pbx::Pairs headers = {}) {
    // The rule answers the sign-in request in place of the fake PBX. A body left out stays
    // nullopt, which is not the same as the empty text that redirect() passes.
    peers::fake_pbx::ScriptRule rule;
    rule.method = "POST";
    rule.path = "/webapi/auth";
    rule.status = status;
    rule.body = std::move(body);
    rule.headers = std::move(headers);
    return rule;
}

// A typical test opens a form, calls signIn() with kamailio() as the proxy and waits for
// attemptEnded() before it looks at the scope, the form or the PBX's requests. The helpers here
// read those results; settle() is for checking that nothing more happens.
class SignInSequence : public SignInFixture {
protected:
    std::string kamailio() const { return registrar.address(); }
    const ordered_json& credential() { return scope().read(accountConfigProvider)->at(config_path::authCreds).at(0); }
    // The status is nullopt as long as none has been reported, so comparing it with a code also
    // fails when no registration took place.
    std::optional<telvox::PjsipStatusCode> registration() {
        const auto status = scope().read(sipRegStatusProvider);
        return status ? std::optional(status->param.code) : std::nullopt;
    }
    std::size_t requestsTo(const std::string& path) const {
        // One copy is taken because begin() and end() must belong to the same container. Paths are
        // compared whole, so a request for "/webapi/auth/refresh_token" does not count as one for
        // "/webapi/auth".
        const auto requests = pbx->requests();
        return std::count_if(requests.begin(), requests.end(),
                             [&](const peers::fake_pbx::Request& request) { return request.path == path; });
    }
    // Lets due timers and whatever they started run, for a check that
    // something did not happen.
    void settle(platform::Duration by) {
        // The timers run on a virtual clock, so settle(60s) does not wait a minute. Due timers
        // fire first, and the events they posted are handled after that.
        clock.advance(by);
        QCoreApplication::processEvents();
    }
    bool logged(const std::string& text) {
        const auto& lines = window->log.lines;
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
};

TEST_F(SignInSequence, AnOperatorRegistersWithTheDigestAndIsSetUp) {
    auto& login = open();
    signIn("operator", "demo", kamailio());
    ASSERT_TRUE(attemptEnded());
    ASSERT_TRUE(login.state().signedIn);

    EXPECT_EQ(registration(), telvox::PjsipStatusCode::pjsipScOk) << toast().toStdString();
    // Type 1 goes with the digest as the data, and type 0, as the supervisor gets below, with the
    // plain password.
    EXPECT_EQ(credential().at("dataType"), 1);
    EXPECT_EQ(credential().at("data"), digestOf(peers::FakePbx::kOperator));
    // The sign-in has to come first, ahead of the requests that need its token.
    EXPECT_EQ(pbx->requests().front().path, "/webapi/auth");
    const auto entries = authData().values();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->proxy, kamailio());
    EXPECT_EQ(entries[0]->password, "demo");
    // Remember me was left on, so both settings hold the key of the one saved entry. With it off,
    // "last_credentials" stays null.
    const auto key = static_cast<std::int64_t>(authData().keys()[0].integer());
    EXPECT_EQ(settingsBox().get("last_credentials").asInt(), key);
    EXPECT_EQ(settingsBox().get("backing_last_credentials").asInt(), key);
    for (const auto type : {SipNotificationType::lostCalls, SipNotificationType::queueState,
                            SipNotificationType::operatorMessages}) {
        EXPECT_THAT(scope().read(buddyStorageProvider(type)), testing::ElementsAre(domain)) << platform::enumText(type);
    }
    EXPECT_FALSE(scope().read(appStateControllerProvider).readyForCalls);
    EXPECT_TRUE(scope().read(firstEntryDoneProvider));
    // The SIP core names no application proxy: the token's claim stays.
    EXPECT_EQ(scope().read(authorizationDataProvider)->applicationProxy, relayClaim);
    EXPECT_EQ(scope().read(deployedBusAccountProvider), (BusAccount{"deployed-user", "deployed-secret"}))
        << "the event bus signs in with the deployment's account";
    // The button keeps its spinner until the home screen replaces the login screen.
    EXPECT_TRUE(login.state().loading);
    EXPECT_EQ(login.state().overlay.kind, LoginOverlay::Kind::none);
}

TEST_F(SignInSequence, ASupervisorRegistersWithThePasswordAndIsReadyForCalls) {
    open();
    signIn("supervisor", "demo", kamailio());
    ASSERT_TRUE(attemptEnded());
    EXPECT_EQ(registration(), telvox::PjsipStatusCode::pjsipScOk) << toast().toStdString();
    EXPECT_EQ(credential().at("dataType"), 0);
    EXPECT_EQ(credential().at("data"), "demo");
    // The supervisor is ready for calls and online straight after the sign-in, where the operator
    // of the test above is not ready.
    const AppState state = scope().read(appStateControllerProvider);
    EXPECT_TRUE(state.readyForCalls);
    ASSERT_TRUE(state.appPresence);
    EXPECT_EQ(state.appPresence->statusText, "Online");
}

TEST_F(SignInSequence, RefusalsOfThePbxMarkTheFormOrSayWhyAndSaveNothing) {
    auto& login = open();
    struct Case {
        const char* name;
        std::optional<peers::fake_pbx::ScriptRule> rule;
        const char* password;
        std::vector<LoginErrorTypes> marks;
        QString toast;
    };
    // The wrong password comes last: the captcha it brings must be answered
    // before the form goes to the PBX again.
    const Case cases[] = {
        {"field error", signInReply(403, R"({"errors": {"username": {"invalid": "No"}}})"), "demo",
         {LoginErrorTypes::username}, ""},
        {"bare 403", signInReply(403), "demo", {}, "Error loading data from API: error code 403"},
        {"HTML 500", signInReply(500, "<html><body>Internal error</body></html>", {{"Content-Type", "text/html"}}),
         "demo", {}, "Error loading data from API: error code 500"},
        {"wrong password", std::nullopt, "wrong", {LoginErrorTypes::password}, ""},
    };
    for (const Case& c : cases) {
        // Drops the reply of the case before. The last case adds none, so the fake PBX itself
        // judges the wrong password.
        pbx->clearRules();
        if (c.rule) pbx->addRule(*c.rule);
        signIn("operator", c.password, kamailio());
        ASSERT_TRUE(attemptEnded()) << c.name;
        // A refusal shows up in one of two ways: an error tied to a field marks that field and
        // brings no toast, while a bare status or an HTML page marks nothing and gives a toast
        // with the code.
        EXPECT_EQ(login.state().fieldErrors, c.marks) << c.name;
        EXPECT_EQ(toast(), c.toast) << c.name;
        EXPECT_FALSE(login.state().loading) << c.name;
        EXPECT_EQ(authData().length(), 0u) << c.name;
        EXPECT_EQ(scope().read(authorizationDataProvider), nullptr) << c.name;
    }

    // The PBX asks for the captcha until its digits come with the password.
    pbx->clearRules();
    // The count is taken before the press, since the cases above already sent requests. An equal
    // count afterwards shows that the attempt ended on the form.
    const std::size_t sent = requestsTo("/webapi/auth");
    signIn("operator", "demo", kamailio());
    ASSERT_TRUE(attemptEnded());
    EXPECT_EQ(requestsTo("/webapi/auth"), sent) << "a captcha without its answer stays on the form";
    // Any text counts as an answer for the form, so this wrong one does reach the PBX, which marks
    // the captcha and leaves a picture to answer.
    login.setCaptchaText("0");
    signIn("operator", "demo", kamailio());
    ASSERT_TRUE(attemptEnded());
    EXPECT_EQ(login.state().fieldErrors, std::vector{LoginErrorTypes::captcha});
    EXPECT_TRUE(login.state().captchaImage);
    // The spaces around the right digits must not spoil the answer. signIn() types four fields but
    // not the captcha, so the answer set here is still there when it presses Login.
    login.setCaptchaText(" " + QString::fromStdString(pbx->captchaAnswer()) + " ");
    signIn("operator", "demo", kamailio());
    ASSERT_TRUE(attemptEnded());
    EXPECT_TRUE(login.state().fieldErrors.empty());
    EXPECT_NE(scope().read(authorizationDataProvider), nullptr);
    EXPECT_EQ(authData().length(), 1u);

    // Nothing answers at the endpoint. A screen that signed in stays loading
    // until the router replaces it, so a fresh one tries.
    auto& afresh = open();
    type("operator", "demo", kamailio());
    // This has to follow type(), because setting the domain selects the endpoint again. For the
    // same reason the next line calls auth() and not signIn(), which would type the domain once
    // more and undo the change.
    scope().set(endpointProvider, std::string("127.0.0.1:1"));
    afresh.auth();
    ASSERT_TRUE(attemptEnded());
    EXPECT_EQ(toast(), "Error connecting to https://127.0.0.1:1/webapi");

    // A reply that never comes gives up after 15 s of silence. Qt may report
    // the request's upload a moment after the fake saw it, which starts the
    // 15 s afresh: the end is checked within a second 15 s.
    peers::fake_pbx::ScriptRule stalled = signInReply(403);
    stalled.stall = true;
    pbx->addRule(stalled);
    // The wait below looks for exactly one sign-in request, so those of the earlier attempts are
    // cleared first.
    pbx->clearRequests();
    auto& waiting = open();
    type("operator", "demo", kamailio());
    waiting.auth();
    ASSERT_TRUE(test_support::waitUntil([&] { return requestsTo("/webapi/auth") == 1; }));
    // At 14 s the limit has not been reached and the attempt must still run. Another 15 s makes 29
    // s, which is enough even if the upload report restarted the count at the 14 s mark.
    settle(14s);
    EXPECT_TRUE(waiting.state().attemptRunning);
    clock.advance(15s);
    ASSERT_TRUE(attemptEnded());
    EXPECT_EQ(toast(), QString::fromStdString("Error connecting to " + pbx->apiBaseUrl()));
    pbx->clearRules();
    pbx->releaseStalled();
}

TEST_F(SignInSequence, ARegistrarThatRefusesOrNeverAnswersEndsTheAttemptWithTheSessionPublished) {
    auto& login = open();
    // This registrar expects another password, so the PBX accepts the supervisor's "demo" and the
    // registrar answers Forbidden. The session has been published by then and stays, although the
    // registration failed.
    test_support::Kamailio refusing{"registrar.cfg", {{"PASSWORD", "other"}}};
    signIn("supervisor", "demo", refusing.address());
    ASSERT_TRUE(attemptEnded());
    EXPECT_EQ(toast(), "SIP register error [PjsipStatusCode.pjsipScForbidden], detailed: Forbidden");
    EXPECT_NE(scope().read(authorizationDataProvider), nullptr);

    test_support::Sipp silent(test_support::Sipp::Options("register_silent"));
    signIn("supervisor", "demo", "127.0.0.1:" + std::to_string(silent.port()));
    // The clock may move only once the REGISTER has arrived. Moved earlier, it could pass the
    // limit before the wait for the registrar's answer has begun.
    ASSERT_TRUE(test_support::waitUntil([&] { return silent.messages().find("REGISTER") != std::string::npos; }));
    clock.advance(SipRegistrationPort::answerLimit);
    ASSERT_TRUE(attemptEnded());
    EXPECT_EQ(toast(), "SIP register error [PjsipStatusCode.pjsipScInternalServerError], detailed: SIP "
                       "register takes too long time...");
    EXPECT_TRUE(logged("too long to wait for sip register, aborting..."));
    EXPECT_NE(scope().read(authorizationDataProvider), nullptr);
    EXPECT_FALSE(login.state().loading);
}

// An engine that did not start says why on the login screen, not that the
// registrar took too long.
TEST_F(SignInSequence, AnEngineThatDidNotStartSaysWhyOnTheLoginScreen) {
    const auto endpointDocument = documents.path() / "pjsip" / "config.json";
    // The document must be gone before open(), as the engine starts with the first form. open()
    // still returns, because it waits for the start to be done and not for it to succeed.
    std::filesystem::remove(endpointDocument);
    open();
    signIn("supervisor", "demo", registrar.address());
    ASSERT_TRUE(attemptEnded());
    EXPECT_EQ(toast().toStdString(),
              "SIP register error [PjsipStatusCode.pjsipScInternalServerError], detailed: cannot read the SIP "
              "configuration " + endpointDocument.string() + ": No such file or directory");
}

TEST_F(SignInSequence, TheTokenIsRenewedTenSecondsBeforeItExpiresAndLaterRequestsCarryTheNewOne) {
    // The lifetime goes into the token when it is signed, so it is set before the sign-in. A token
    // of 30 s is due for renewal 20 s after it was issued.
    pbx->setTokenLifetime(30s);
    open();
    signIn("operator", "demo", kamailio());
    ASSERT_TRUE(attemptEnded());
    const auto session = scope().read(authorizationDataProvider);
    ASSERT_NE(session, nullptr) << toast().toStdString();
    // A copy, because the renewal changes the token inside this same session object. The wait
    // below compares the two to see the new token arrive.
    const std::string first = *session->token;
    const auto due = nimbo::jwtExpiry(first) - 10s;
    ASSERT_GT(due, clock.now() + 15s) << "the sign-in took too long to see the lead";

    // Stops one second short of the due time, where no renewal may have gone out. The advance by 1
    // s that follows lands on the due time itself, so the two checks pin the lead to ten seconds.
    settle(std::chrono::duration_cast<platform::Duration>(due - clock.now()) - 1s);
    EXPECT_EQ(requestsTo("/webapi/auth/refresh_token"), 0u);
    clock.advance(1s);
    ASSERT_TRUE(test_support::waitUntil([&] { return requestsTo("/webapi/auth/refresh_token") == 1; }));
    ASSERT_TRUE(test_support::waitUntil([&] { return *session->token != first; }));
    EXPECT_EQ(requestsTo("/webapi/auth/refresh_token"), 1u);

    // Leaves the requests of userSettings() alone in the list, so that back() cannot be the
    // renewal, which was sent with the old token.
    pbx->clearRequests();
    test_support::awaitTask(scope().read(apiProvider)->userSettings());
    ASSERT_FALSE(pbx->requests().empty());
    EXPECT_EQ(pbx->requests().back().header("Authorization"), "Bearer " + *session->token);
}

TEST_F(SignInSequence, WithoutRememberMeTheEntryKeepsNoPasswordAndASecondSignInUpdatesIt) {
    auto& login = open();
    login.setRemember(false);
    signIn("operator", "demo", kamailio());
    ASSERT_TRUE(attemptEnded());
    ASSERT_EQ(registration(), telvox::PjsipStatusCode::pjsipScOk) << toast().toStdString();
    // The added parameter changes the proxy's text but still leads to the same registrar. The
    // second sign-in can thus register, and the saved entry shows whether it was updated.
    const std::string otherProxy = kamailio() + ";lr";
    open().setRemember(false);  // a fresh login screen
    signIn("operator", "demo", otherProxy);
    ASSERT_TRUE(attemptEnded());
    EXPECT_EQ(registration(), telvox::PjsipStatusCode::pjsipScOk) << toast().toStdString();

    const auto entries = authData().values();
    // The same domain and user signed in twice, which must update the entry and not add a second
    // one.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->password, "");
    EXPECT_EQ(entries[0]->used, 1);
    EXPECT_EQ(entries[0]->proxy, otherProxy);
    // With no key here the login screen preselects nothing next time. The backing key is still
    // written, and changeUser and reRegister preselect by that one.
    EXPECT_TRUE(settingsBox().get("last_credentials").isNull());
    EXPECT_EQ(settingsBox().get("backing_last_credentials").asInt(), authData().keys()[0].integer());
    // The second registration went out only after the first was removed.
    EXPECT_GE(console.startingWith("regdbgr -> code ").size(), 3u);
}

TEST_F(SignInSequence, NoSecretReachesAFileOrTheLog) {
    open();
    signIn("operator", "demo", kamailio());
    ASSERT_TRUE(attemptEnded());
    const auto session = scope().read(authorizationDataProvider);
    ASSERT_NE(session, nullptr);
    const std::vector<std::string> secrets = {digestOf(peers::FakePbx::kOperator), *session->token,
                                              *session->refreshToken};
    // Shows that the line about the token was logged at all. Without it the search below could
    // pass simply because nothing was written.
    ASSERT_TRUE(logged("dbgr token is "));
    for (const auto& line : window->log.lines) {
        for (const auto& secret : secrets) EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
    // Two instances write files in this test, the fixture's main one and the controller window's,
    // so both homes are searched with all their subfolders.
    for (const auto& home : {main.home.path(), window->home.path()}) {
        for (const auto& file : std::filesystem::recursive_directory_iterator(home)) {
            if (!file.is_regular_file()) continue;
            const std::string text = fileText(file.path());
            for (const auto& secret : secrets) EXPECT_EQ(text.find(secret), std::string::npos) << file.path();
        }
    }
}

TEST_F(SignInSequence, AnEmptyFieldResetsTheSessionStateAndSendsNothing) {
    auto& login = open();
    // These two lines leave traces of an earlier session, ready for calls and with an
    // unregistration notice. Otherwise the checks for the reset would hold from the start.
    scope().read(callControlPortProvider)->readyToRecieveCalls(true);
    scope().set(isUnregTrownProvider, std::optional<std::string>("101@" + std::string(domain)));
    signIn("operator", "", kamailio());
    ASSERT_TRUE(attemptEnded());
    EXPECT_FALSE(scope().read(appStateControllerProvider).readyForCalls);
    EXPECT_EQ(scope().read(isUnregTrownProvider), std::nullopt);
    EXPECT_THAT(hooks.calls, testing::IsSupersetOf({"closeAll(operatorCard)", "closeAll(account)", "closeAll(invite)"}));
    EXPECT_TRUE(pbx->requests().empty());
    EXPECT_FALSE(login.state().loading);
    EXPECT_TRUE(login.state().autovalidate);
}

// The screen can go while its attempt waits for the PBX (its window closed):
// the answer that comes later must find nothing to touch.
TEST_F(SignInSequence, AnAnswerAfterTheLoginScreenWentIsDropped) {
    peers::fake_pbx::ScriptRule stalled;
    stalled.method = "POST";
    stalled.path = "/webapi/auth";
    stalled.status = 403;
    stalled.stall = true;
    pbx->addRule(stalled);
    open();
    signIn("operator", "demo", kamailio());
    // The request must have reached the PBX before the form goes, or there would be no answer on
    // its way to drop.
    ASSERT_TRUE(test_support::waitUntil([&] { return !pbx->requests().empty(); }));
    // login_ is not changed here, so attemptEnded() and toast() must not be called until open()
    // points it at the new form.
    form.reset();
    pbx->releaseStalled();

    // A second screen's attempt is answered after the first one's answer came in.
    pbx->clearRules();
    open();
    signIn("operator", "wrong", kamailio());
    ASSERT_TRUE(attemptEnded());
    // One request for each screen: the late answer to the first one started no further attempt.
    EXPECT_EQ(pbx->requests().size(), 2u);
}

TEST_F(SignInSequence, TwoQuickPressesSignInOnce) {
    auto& login = open();
    type("supervisor", "demo", kamailio());
    // Both presses happen before any events are handled, so the second one meets an attempt that
    // is still running.
    login.auth();
    login.auth();
    ASSERT_TRUE(attemptEnded());
    EXPECT_TRUE(login.state().signedIn) << toast().toStdString();
    login.auth();
    settle(1s);
    EXPECT_EQ(requestsTo("/webapi/auth"), 1u) << "nor a press after the success";
}

// With "autoLogin" on and a remembered login, the login screen signs in by itself once per process.
class AutomaticSignIn : public SignInSequence {
protected:
    void remember(const char* password) {
        // Saves the login as an earlier sign-in would have left it. This must happen before
        // open(), because the form decides on the automatic sign-in when its state is built.
        const auto key = authData().add(std::make_shared<SavedAuthData>(domain, password, kamailio(), "supervisor", false, 1));
        store::Box& settings = scope().read(settingsProvider)->box();
        settings.put("last_credentials", key);
        settings.put("autoLogin", true);
    }
    bool attemptStartedAndEnded() {
        // The request is awaited first because the attempt does not start within open().
        // attemptEnded() asks only whether an attempt is running, so before the start it would be
        // true at once.
        return test_support::waitUntil([&] { return requestsTo("/webapi/auth") == 1; }) && attemptEnded();
    }
};

TEST_F(AutomaticSignIn, AfterALogoutTheFormWaits) {
    remember("demo");
    auto& login = open();
    ASSERT_TRUE(login.state().autoLogin);
    ASSERT_TRUE(attemptStartedAndEnded());
    // The flag awaited here is what keeps the next form from signing in by itself, so the logout
    // must not come before it is set.
    ASSERT_TRUE(test_support::waitUntil([&] { return scope().read(firstEntryDoneProvider); })) << toast().toStdString();

    test_support::awaitTask(scope().notifier(appStateControllerProvider)->logout());
    ASSERT_EQ(scope().read(authorizationDataProvider), nullptr);
    pbx->clearRequests();
    auto& again = open();
    // The stored login and the "autoLogin" setting are both still in place. A minute of timers
    // gives an unwanted attempt time to start, and the form should just show the username.
    settle(60s);
    EXPECT_FALSE(again.state().autoLogin);
    EXPECT_EQ(again.state().username, "supervisor");
    EXPECT_EQ(requestsTo("/webapi/auth"), 0u);
}

TEST_F(AutomaticSignIn, AFailedAttemptShowsTheFormWithItsMarksAndIsNotRepeated) {
    remember("wrong");
    auto& login = open();
    ASSERT_TRUE(login.state().autoLogin);
    ASSERT_TRUE(attemptStartedAndEnded());
    // The flag has to drop after the failure, since a login screen that signs in by itself does
    // not count as valid and could not be sent by hand.
    EXPECT_FALSE(login.state().autoLogin);
    EXPECT_EQ(login.state().fieldErrors, std::vector{LoginErrorTypes::password});
    EXPECT_EQ(scope().read(authorizationDataProvider), nullptr);
    settle(60s);
    EXPECT_EQ(requestsTo("/webapi/auth"), 1u);
}

// A 307 moves the endpoint to the bare host of its location, so the fake
// listens on 127.0.0.2:443 as well.
class SignInRedirect : public SignInSequence {
protected:
    // Hides the base's function of the same name, so the suite's PBX is started once, with the
    // second listener. The teardown is inherited.
    static void SetUpTestSuite() { startPbx({.secondListener = std::pair{std::string("127.0.0.2"), 443}}); }

    peers::fake_pbx::ScriptRule redirect(int times) {
        auto rule = signInReply(307, "", {{"Location", "https://" + pbx->secondEndpoint() + "/webapi/auth"}});
        // The number limits how often the rule answers: 1 redirects a single request and leaves
        // the next to the fake PBX, while 0 sets no limit.
        rule.times = times;
        return rule;
    }
};

TEST_F(SignInRedirect, ARedirectSignsInAtItsHostAndEndlessOnesStopAfterThreeRestarts) {
    open();
    pbx->addRule(redirect(1));
    signIn("operator", "demo", kamailio());
    ASSERT_TRUE(attemptEnded());
    EXPECT_EQ(registration(), telvox::PjsipStatusCode::pjsipScOk) << toast().toStdString();
    std::vector<std::string> listeners;
    for (const auto& request : pbx->requests()) {
        if (request.path == "/webapi/auth") listeners.push_back(request.listener);
    }
    // The order shows the move: the first request went to the deployment's host and its repeat to
    // the host named in the redirect.
    EXPECT_THAT(listeners, testing::ElementsAre(pbx->endpoint(), pbx->secondEndpoint()));

    pbx->clearRules();
    pbx->clearRequests();
    pbx->addRule(redirect(0));
    // A fresh form is needed, because one that has signed in ignores further presses.
    open();
    signIn("operator", "demo", kamailio());
    ASSERT_TRUE(attemptEnded());
    // Four requests are the first one and its three restarts. After the fourth redirect the
    // attempt gives up with a toast that names the redirected host, and the one saved entry is
    // left from the first sign-in.
    EXPECT_EQ(requestsTo("/webapi/auth"), 4u);
    EXPECT_EQ(toast(), "Error connecting to https://127.0.0.2/webapi");
    EXPECT_EQ(authData().length(), 1u);
}

// The account configuration as the registration fills it.
TEST(AccountConfiguration, IdentityCredentialAndProxiesFollowTheFormAndTheTransport) {
    struct Case {
        const char* transport;
        const char* proxy;
        const char* hash;
        ordered_json proxies;
        int dataType;
        const char* data;
    };
    // Without a proxy, UDP gets an empty list and TCP the domain itself as a route. A given proxy
    // is used with both, and TCP adds ";transport=tcp". A hash replaces the password as the data
    // and turns the type from 0 to 1.
    const Case cases[] = {
        {"UDP", "", "", ordered_json::array(), 0, "pw"},
        {"TCP", "", "", {"sip:d.test;transport=tcp"}, 0, "pw"},
        {"UDP", "10.0.0.1:5070", "", {"sip:10.0.0.1:5070"}, 0, "pw"},
        {"TCP", "10.0.0.1:5070", "ab12", {"sip:10.0.0.1:5070;transport=tcp"}, 1, "ab12"},
    };
    for (const Case& c : cases) {
        // The document starts with values that must survive, priority 7 and timeoutSec 300, next
        // to old ones that must go. Two credentials are there to show that the whole list is
        // replaced and not just its first entry.
        ConfigDocument account(ordered_json::parse(R"({"AccountConfig": {"idUri": "", "priority": 7,
            "AccountRegConfig": {"registrarUri": "", "timeoutSec": 300},
            "AccountSipConfig": {"authCreds": [{"username": "old"}, {"username": "older"}], "proxies": ["sip:old"]}}})"));
        fillAccountConfig(account, {.username = "u1", .domain = "d.test", .password = "pw", .hash = c.hash, .proxy = c.proxy},
                          c.transport);
        const ordered_json& config = account.json().at("AccountConfig");
        EXPECT_EQ(config.at("idUri"), "sip:u1@d.test");
        EXPECT_EQ(config.at("priority"), 7);
        EXPECT_EQ(config.at("AccountRegConfig"), (ordered_json{{"registrarUri", "sip:d.test"}, {"timeoutSec", 300}}));
        EXPECT_EQ(config.at("AccountSipConfig").at("proxies"), c.proxies) << c.transport << " " << c.proxy;
        EXPECT_EQ(config.at("AccountSipConfig").at("authCreds"),
                  ordered_json::array({{{"scheme", "digest"}, {"realm", "*"}, {"username", "u1"}, {"dataType", c.dataType},
                                        {"data", c.data}, {"akaK", ""}, {"akaOp", ""}, {"akaAmf", ""}}}));
    }
}

}  // namespace
}  // namespace corvala::auth
