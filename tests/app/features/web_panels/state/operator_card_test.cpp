// The operator card over the real web engine (offscreen), its pages served
// by the fake PBX, driven through the handles the sign-in and the sign-out
// set: the session, the domain settings and the service-bus token. The
// account panel's browser that every sign-in creates with the PBX token is
// played by a browser of the test, which clears the card's cookies as the
// real one does.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QUrlQuery>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/features/web_panels/state/browser_host.h"
#include "app/features/web_panels/state/operator_card.h"
#include "app/features/web_panels/state/operator_card_panel.h"
#include "app/session/account/domain.h"
#include "app/session/account/token_notifier.h"
#include "app/session/instance/instance_handles.h"
#include "platform/core/console.h"
#include "platform/core/console.h"
#include "platform/state/state.h"
#include "tests/support/error_log.h"
#include "tests/support/event_loop.h"
#include "tests/support/mid_flight.h"
#include "tests/support/recorded_log.h"
#include "tests/webpane/host/browser_world.h"

namespace corvala {
namespace {

using DomainSettingsValue = platform::state::AsyncValue<std::optional<nimbo::DomainSettings>>;
using webpane::host::world;

// Each test signs an operator in and out by setting providers on one scope, then judges the card
// by its traces: requests at the fake PBX, log and console lines, and the ready_ flag. signIn sets
// the session, opens a signing-in browser and publishes the domain settings last. A type 1 card
// then posts a login form and is ready once a hero panel appears, while a type 2 card also needs
// serviceBusToken before it loads. The tests override domainSettingsProvider to watch this cell,
// so setting the cell in the scope stands for a settings load.
const auto domainSettings = platform::state::cell(DomainSettingsValue{});

const std::string cardPath = "/s112/card";

// Filled by position, as in {"clerk", "pw-c", false}; leaving out the flag gives an operator. A
// password of nullopt means that the session has none, which the login digest treats like an empty
// one.
struct Operator {
    std::string userName;
    std::optional<std::string> password;
    bool isOperator = true;
};

// Gives lowercase hex digits, the form the card's login expects. For bob with password pw-b the
// tests hash "bob:CallManager:pw-b".
std::string md5Hex(const std::string& text) {
    return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Md5).toHex().toStdString();
}

// Undoes the percent-encoding, so a login with quotes or & compares with its plain text. A field
// that is absent reads as an empty string.
std::string formField(const std::string& body, const char* name) {
    return QUrlQuery(QString::fromStdString(body)).queryItemValue(name, QUrl::FullyDecoded).toStdString();
}

// Finds the text anywhere within a line. An empty text is found in any line, so callers that
// expect no match must pass a non-empty one.
bool contains(const std::vector<std::string>& lines, const std::string& text) {
    return std::ranges::any_of(lines, [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

class OperatorCardEngineTest : public ::testing::Test {
protected:
    OperatorCardEngineTest() {
        // Tests index and count the requests the fake holds, so what came before must go for
        // posts[0] to be this test's own.
        world().pbx.clearRequests();
        world().pbx.clearRules();
        // With no-store a repeated load reaches the fake instead of the browser's cache, which the
        // request counts depend on.
        world().servePage(cardPath, cardPage(), {{"Cache-Control", "no-store"}});
        world().servePage("/panels/sign-in", webpane::host::page("Signed in"));
        platform::setConsoleSink([this](std::string_view line) { console_.emplace_back(line); });
        // Copies isReady into a plain flag the tests can wait on. The callback writes to the
        // fixture, so the subscription must end before the fixture does.
        readiness_ = scope_->listen(
            webviewStateProvider(operatorCardId), [this](const WebviewState& state) { ready_ = state.isReady; },
            platform::state::Fire::immediately);
    }

    ~OperatorCardEngineTest() override {
        // The order matters: the subscription ends before its scope, and the console sink stays
        // until the scope and the browsers are gone, since closing them may still write lines. The
        // sink captures this fixture and must not outlive it. Objects given to deleteLater are
        // then deleted here, as no event loop may run before the next test.
        readiness_.reset();
        scope_.reset();
        signIns_.clear();
        platform::setConsoleSink(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The cast is unchecked: it relies on the operatorCardId provider holding a
    // WebViewCardStateNotifier.
    std::shared_ptr<WebViewCardStateNotifier> card() {
        return std::static_pointer_cast<WebViewCardStateNotifier>(scope_->notifier(webviewStateProvider(operatorCardId)));
    }
    // Dereferences the controller without a check, so call it only after a sign-in that gives the
    // card a browser.
    webpane::CefWebviewController& browser() { return *card()->state().controller; }

    // The session, then the account panel's browser with the PBX token (which
    // clears the card's cookies), then the domain's settings after their load.
    void signIn(const Operator& user, std::int64_t cardType, const std::string& cardUrl) {
        // Back to the cell's initial value first, so the new session is not paired for a moment
        // with what the previous sign-in or sign-out left there.
        scope_->set(domainSettings, DomainSettingsValue{});
        scope_->set(authorizationDataProvider, std::make_shared<AuthorizationData>(AuthorizationData{
                                                   .userName = user.userName,
                                                   .userId = 7,
                                                   .domainName = peers::FakePbx::kDomain,
                                                   .token = "nimbo-" + user.userName,
                                                   .isOperator = user.isOperator,
                                                   .password = user.password,
                                               }));
        // Kept until the destructor, so this browser stays open after signIn returns. It carries
        // the same token as the session, for example "nimbo-alice".
        signIns_.push_back(std::make_unique<webpane::host::RecordedBrowser>());
        signIns_.back()->open(world().origin() + "/panels/sign-in", webpane::host::options("nimbo-" + user.userName));
        nimbo::DomainSettings settings;
        settings.domainName = peers::FakePbx::kDomain;
        settings.s112Type = cardType;
        settings.s112Url = cardUrl;
        // Published last: the card learns its type and address only here, after the signing-in
        // browser was opened.
        scope_->set(domainSettings, DomainSettingsValue::ofData(settings));
    }
    // Passing nullopt takes the token away again. signOut leaves the token alone, so type 2 tests
    // that change operators do this themselves first.
    void serviceBusToken(std::optional<std::string> token) { scope_->notifier(tokenProvider)->setPellixTokens(std::move(token)); }
    void signOut() {
        // The session goes before the settings. The settings end as loaded but absent, which is a
        // different value from the unloaded one signIn starts with.
        scope_->set(authorizationDataProvider, nullptr);
        scope_->set(domainSettings, DomainSettingsValue::ofData(std::nullopt));
    }

    // Every "navigationCompleted, executing script!" so far has had its
    // readiness script run; then a hero panel appears in the card page.
    void heroPanelAppears() {
        // The script's answer comes back only after a round trip to the page, so a card that
        // wrongly became ready on load alone would show it by the check below.
        test_support::awaitTask(browser().executeJavaScript("0"));
        QCoreApplication::processEvents();
        EXPECT_FALSE(ready_) << "ready before the hero panel";
        // The panel is added from a timer, 50 ms later, so this script has returned before the
        // page changes and readiness has to come from watching the page.
        test_support::awaitTask(browser().executeJavaScript(
            "setTimeout(() => document.body.appendChild(Object.assign(document.createElement('div'), "
            "{className: 'hero-panel'})), 50);"));
        EXPECT_TRUE(test_support::waitUntil([&] { return ready_; }));
    }
    // Counts over the whole test, since the log is not cleared between sign-ins. A type 1 sign-in
    // adds two lines, one for the gateway page and one for the card, so two sign-ins make 4.
    std::size_t scriptsRun() const {
        return std::ranges::count_if(log_.lines, [](const std::string& line) {
            return line.find("WebViewCardStateNotifier navigationCompleted, executing script!") != std::string::npos;
        });
    }

    // The origin has to be https: a type 1 card with a plain http address gets no browser.
    std::string typeOneUrl() const { return world().origin() + cardPath; }

    // The card page asks the other origin for a picture, so its log shows whether the token went there.
    static std::string cardPage() {
        return webpane::host::page("Operator card", {},
                                   "<img src=\"" + world().otherOrigin() + "/s112/elsewhere.png\">");
    }
    // The next load of the card waits until the fake's stalled requests are released.
    void holdTheNextCard() {
        // This also drops the pages the constructor served, which is why both are served again at
        // the end.
        world().pbx.clearRules();
        peers::fake_pbx::ScriptRule held;
        held.path = cardPath;
        held.headers = {{"Content-Type", "text/html; charset=utf-8"}, {"Cache-Control", "no-store"}};
        held.body = cardPage();
        held.stall = true;
        // One use only, and added before the plain page of the same path: the first load stalls,
        // and the next operator's load gets the plain page.
        held.times = 1;
        world().pbx.addRule(held);
        world().servePage(cardPath, cardPage(), {{"Cache-Control", "no-store"}});
        world().servePage("/panels/sign-in", webpane::host::page("Signed in"));
    }

    test_support::RecordedLog log_;
    std::vector<std::string> console_;
    bool ready_ = false;
    std::vector<std::unique_ptr<webpane::host::RecordedBrowser>> signIns_;
    // Optional so that the destructor can end the scope at a chosen moment, while the browsers and
    // the console lines still exist.
    std::optional<platform::state::Scope> scope_{std::in_place, std::vector<platform::state::Override>{
        browserHostProvider.overrideWith([](platform::state::Ref&) {
            // A pointer with an empty owner: the scope uses the world's host but never deletes it.
            return std::shared_ptr<platform::plugins::PluginHost>(std::shared_ptr<void>(), &world().host);
        }),
        domainSettingsProvider.overrideWith([](platform::state::Ref& ref) { return ref.watch(domainSettings); }),
    }};
    std::optional<platform::state::Subscription> readiness_;
};

TEST_F(OperatorCardEngineTest, TypeOnePostsTheEscapedLoginAndIsReadyOnlyWithTheHeroPanel) {
    struct Case {
        Operator user;
        std::string digestOf;
    };
    // The first login holds characters that would break a form field or its HTML if left
    // unescaped. The second has no password, so its digest covers "nopass:CallManager:" with
    // nothing after the last colon.
    for (const Case& c : {Case{{"o\"p&e<r>", "s3cret-pw"}, "o\"p&e<r>:CallManager:s3cret-pw"},
                          Case{{"nopass", std::nullopt}, "nopass:CallManager:"}}) {
        SCOPED_TRACE(c.user.userName);
        world().pbx.clearRequests();
        // The requests are cleared for each case but the log is not, so the script count is taken
        // relative to this value.
        const std::size_t scriptsBefore = scriptsRun();
        signIn(c.user, 1, typeOneUrl());
        const auto posts = world().requestsTo(cardPath, 1);
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_EQ(posts[0].method, "POST");
        EXPECT_EQ(formField(posts[0].body, "UserLogin"), c.user.userName);
        EXPECT_EQ(formField(posts[0].body, "password"), md5Hex(c.digestOf));
        EXPECT_EQ(formField(posts[0].body, "UserDomain"), peers::FakePbx::kDomain);
        // The gateway page and the card page have loaded.
        ASSERT_TRUE(test_support::waitUntil([&] { return scriptsRun() == scriptsBefore + 2; }));
        heroPanelAppears();

        // For the user without a password the search falls back to the first user's, because an
        // empty text would match any line. The log and console still hold the first case's lines,
        // so that search has something to check.
        for (const std::string& secret : {c.user.password.value_or("s3cret-pw"), md5Hex(c.digestOf)}) {
            EXPECT_FALSE(contains(log_.lines, secret));
            EXPECT_FALSE(contains(console_, secret));
            EXPECT_FALSE(contains(world().debugLines, secret));
        }
        signOut();
    }
}

// A message of the card page over the bound stays in the page; the app logs
// one line of it.
TEST_F(OperatorCardEngineTest, AMessageTheCardPageKeepsForItsSizeIsLoggedInOneLine) {
    const std::size_t scriptsBefore = scriptsRun();
    signIn({"101", "pw"}, 1, typeOneUrl());
    ASSERT_TRUE(test_support::waitUntil([&] { return scriptsRun() == scriptsBefore + 2; }));
    heroPanelAppears();
    // Created once the card is ready, so it is the message below that the wait sees.
    ErrorLog errors;
    // 70000 characters is 4464 over the bound of 65536 bytes.
    test_support::awaitTask(browser().executeJavaScript("postToCorvala('x'.repeat(70000))"));
    ASSERT_TRUE(test_support::waitUntil([&] { return !errors.messages.empty(); }));
    // Comparing the whole list proves there is one line, and that it holds none of the page's
    // text.
    EXPECT_EQ(errors.messages, std::vector<std::string>{"operator card webview message: the page's message is larger "
                                                        "than 65536 bytes; the page kept it"});
    signOut();
}

TEST_F(OperatorCardEngineTest, NoBrowserForNonOperatorsNoCardTypeOrAPlainHttpLoginForm) {
    struct Case {
        const char* what;
        bool isOperator;
        std::int64_t cardType;
        std::string url;
    };
    const std::string http = "http://" + world().pbx.endpoint() + cardPath;
    // Each row fails one condition only. The first, for instance, has type 2, an https address and
    // a token, so just the missing operator flag can keep the browser away.
    for (const Case& c : {Case{"not an operator", false, 2, world().origin() + cardPath},
                          Case{"card type 0", true, 0, world().origin() + cardPath},
                          Case{"login form over http", true, 1, http}}) {
        SCOPED_TRACE(c.what);
        signIn({"someone", "pw", c.isOperator}, c.cardType, c.url);
        // Set for every row, so that a missing token cannot be the reason for the missing browser.
        serviceBusToken("bus-token");
        QCoreApplication::processEvents();
        // Asks the notifier rather than browser(), which would dereference a controller that was
        // not requested.
        EXPECT_FALSE(card()->browserRequested());
        EXPECT_FALSE(ready_);
        serviceBusToken(std::nullopt);
        signOut();
    }
    EXPECT_TRUE(contains(log_.lines, "the card address is not https"));
    EXPECT_TRUE(world().requestsTo(cardPath, 0).empty());
}

TEST_F(OperatorCardEngineTest, TypeTwoCarriesTheBusTokenToTheCardOnlyAndASettingsReloadOnlyClearsReadiness) {
    signIn({"operator", "pw"}, 2, world().origin() + cardPath);
    serviceBusToken("bus-token");
    ASSERT_TRUE(test_support::waitUntil([&] { return ready_; }));
    const auto opened = world().requestsTo(cardPath);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].header("Authorization"), "Bearer bus-token");
    // The picture on the other origin is requested by the card page itself, so an empty header
    // here shows the token was not sent along with it.
    const auto elsewhere = world().requestsTo("/s112/elsewhere.png");
    ASSERT_EQ(elsewhere.size(), 1u);
    EXPECT_EQ(elsewhere[0].header("Authorization"), "");

    // Loading keeps the earlier value, which the double dereference below relies on: one level for
    // the loaded value, one for the settings being present.
    scope_->set(domainSettings, scope_->read(domainSettings).asLoading());
    EXPECT_TRUE(test_support::waitUntil([&] { return !ready_; }));
    nimbo::DomainSettings again = **scope_->read(domainSettings).value;
    // The same settings come back. The card must not load again, so the request count stays 1, and
    // readiness stays cleared.
    scope_->set(domainSettings, DomainSettingsValue::ofData(again));
    test_support::awaitTask(browser().executeJavaScript("0"));
    EXPECT_EQ(world().requestsTo(cardPath, 0).size(), 1u);
    EXPECT_FALSE(ready_);
}

TEST_F(OperatorCardEngineTest, TypeTwoIsNotReadyWhileItsCardHasNotLoaded) {
    // A card server whose certificate nobody vouches for: the browser shows its own error page.
    peers::FakePbx stranger;
    int completed = 0;
    signIn({"operator", "pw"}, 2, "https://" + stranger.endpoint() + cardPath);
    // Connected between the sign-in, which provides the controller, and the token, which starts
    // the load; later, the completed navigation could be missed.
    QObject::connect(&browser(), &webpane::CefWebviewController::loadingStateChanged, &browser(),
                     [&](webpane::CefPageLoadingState state) { completed += state == webpane::CefPageLoadingState::navigationCompleted; });
    serviceBusToken("bus-token");
    // Also ends on a wrong readiness, so that the check below reports it without waiting for the
    // timeout.
    ASSERT_TRUE(test_support::waitUntil([&] { return completed > 0 || ready_; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(ready_);
    // The browser gives up during the TLS handshake, so no HTTP request, and no token, reaches
    // this server.
    EXPECT_TRUE(stranger.requests().empty());
}

TEST_F(OperatorCardEngineTest, AChangeOfOperatorEndsWithTheNextOperatorsCard) {
    // Type 2: A's token goes at the sign-out and B's reloads the card.
    signIn({"alice", "pw-a"}, 2, world().origin() + cardPath);
    serviceBusToken("token-a");
    ASSERT_TRUE(test_support::waitUntil([&] { return ready_; }));
    serviceBusToken(std::nullopt);
    signOut();
    // Marks where the requests after alice's sign-out begin; the loop below looks from here on for
    // her token on any path, not just the card's.
    const std::size_t signedOutAt = world().pbx.requests().size();

    signIn({"bob", "pw-b"}, 2, world().origin() + cardPath);
    serviceBusToken("token-b");
    const auto loads = world().requestsTo(cardPath, 2);
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[1].header("Authorization"), "Bearer token-b");
    EXPECT_TRUE(test_support::waitUntil([&] { return ready_; }));
    const auto requests = world().pbx.requests();
    for (std::size_t i = signedOutAt; i < requests.size(); ++i) {
        EXPECT_NE(requests[i].header("Authorization"), "Bearer token-a") << requests[i].path;
    }
    // The texts must match the console letter for letter, LOUGOUT included.
    for (const char* line : {"browserEvent CefWebviewEvent.cookiesCleared", "awaiting for about:blank",
                             "nav completed to about:blank, completing LOUGOUT WITH REFRESH"}) {
        EXPECT_TRUE(contains(console_, std::string("webviewdbgr WebViewCardStateNotifier ") + line)) << line;
    }
}

// The operator signs out while the card's page is on its way: the late page
// is dropped quietly and the next operator's card loads as its own.
TEST_F(OperatorCardEngineTest, ACardClosedMidFlightDropsTheLatePageQuietly) {
    const std::vector<test_support::MidFlightRow> rows = {
        {.name = "operator card",
         .open = [this] { signIn({"alice", "pw-a"}, 2, world().origin() + cardPath); },
         .start =
             [this] {
                 // Must come before the token, since the token is what starts a type 2 load.
                 holdTheNextCard();
                 serviceBusToken("token-a");
                 ASSERT_EQ(world().requestsTo(cardPath, 1).size(), 1u);
             },
         .close =
             [this] {
                 serviceBusToken(std::nullopt);
                 signOut();
             },
         .answer =
             [this] {
                 // Released only after the sign-out, so alice's page arrives when its session is
                 // gone, and bob signs in right behind it.
                 world().pbx.releaseStalled();
                 signIn({"bob", "pw-b"}, 2, world().origin() + cardPath);
                 serviceBusToken("token-b");
                 EXPECT_TRUE(test_support::waitUntil([&] { return ready_; }));
             },
         .kept =
             [] {
                 // Two loads in all, alice's held one and bob's. The second must carry bob's
                 // token.
                 const auto loads = world().requestsTo(cardPath, 2);
                 return loads.size() == 2 && loads[1].header("Authorization") == "Bearer token-b";
             }},
    };
    test_support::runMidFlight(rows, log_.lines);
}

TEST_F(OperatorCardEngineTest, TypeOneCardFollowsTheNextOperatorAndStaysBlankForOthers) {
    signIn({"alice", "pw-a"}, 1, typeOneUrl());
    ASSERT_EQ(world().requestsTo(cardPath, 1).size(), 1u);
    // Two scripts for alice's sign-in; the count runs on, so after bob's it is 4.
    ASSERT_TRUE(test_support::waitUntil([&] { return scriptsRun() == 2; }));
    heroPanelAppears();
    signOut();

    signIn({"bob", "pw-b"}, 1, typeOneUrl());
    const auto posts = world().requestsTo(cardPath, 2);
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(formField(posts[1].body, "UserLogin"), "bob");
    EXPECT_EQ(formField(posts[1].body, "password"), md5Hex("bob:CallManager:pw-b"));
    ASSERT_TRUE(test_support::waitUntil([&] { return scriptsRun() == 4; }));
    heroPanelAppears();
    signOut();

    signIn({"clerk", "pw-c", false}, 1, typeOneUrl());
    // Compares whole lines, unlike contains, and waits for the second such reload, so the checks
    // below do not run before the card has gone blank for the clerk.
    EXPECT_TRUE(test_support::waitUntil([&] {
        return std::ranges::count(console_, "webviewdbgr WebViewCardStateNotifier nav completed to about:blank, "
                                            "reloading pages") == 2;
    }));
    EXPECT_FALSE(ready_);
    test_support::awaitTask(browser().executeJavaScript("0"));
    // Still the two posts of alice and bob: the clerk is no operator, so no login form went out.
    EXPECT_EQ(world().requestsTo(cardPath, 0).size(), 2u);
}

}  // namespace
}  // namespace corvala
