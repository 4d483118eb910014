// The browser plugin with the real web engine, offscreen, through the
// browser controller as the app drives it, against pages of the fake PBX.

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/task_outcome.h"
#include "tests/webpane/host/browser_world.h"

using webpane::host::options;
using webpane::host::page;
using webpane::host::RecordedBrowser;
using webpane::host::world;

namespace {

// The kinds of the lines in the order they first appear.
std::vector<std::string> firstOfEachKind(const std::vector<std::string>& lines, const std::vector<std::string>& kinds) {
    // A kind is a prefix, and the result holds the kinds, not the lines. Lines "url a", "title x",
    // "url b" with the kinds "title ", "url " give "url ", "title ": the order comes from the
    // lines, and a kind without a line is left out.
    std::vector<std::string> seen;
    for (const std::string& line : lines) {
        for (const std::string& kind : kinds) {
            if (line.starts_with(kind) && std::ranges::find(seen, kind) == seen.end()) seen.push_back(kind);
        }
    }
    return seen;
}

// Gives one entry per request, so comparing with a vector of one element also checks that exactly
// one request came. An empty entry stands for a request without a token.
std::vector<std::string> authorizationsOf(const std::vector<peers::fake_pbx::Request>& requests) {
    std::vector<std::string> found;
    for (const auto& request : requests) found.push_back(request.header("Authorization"));
    return found;
}

TEST(BrowserHost, APageReportsItsLoadInOrderAndTalksBothWays) {
    // The head script posts while the document loads and the onload handler posts after it, so
    // both moments are covered. The listener sends what it receives to /talk/echo, where the
    // fake's request list makes it visible to the test.
    world().servePage("/talk/page", page("Talking", "postToCorvala('{\"a\":1}');",
                                         "<script>window.addEventListener('message', function (event) {"
                                         "  fetch('/talk/echo?' + encodeURIComponent(JSON.stringify(event.data)));"
                                         "});"
                                         "window.onload = function () { postToCorvala('{\"b\":2}'); };</script>"));
    RecordedBrowser browser;
    const std::string url = world().origin() + "/talk/page";
    browser.open(url, options("", {world().origin()}));

    // The same list serves as the kinds to look for and as the expected order, so a missing line
    // fails as well as a misplaced one.
    EXPECT_EQ(firstOfEachKind(browser.lines, {"status ready", "loading inProcess", "url " + url, "title Talking",
                                              "loading navigationCompleted"}),
              (std::vector<std::string>{"status ready", "loading inProcess", "url " + url, "title Talking",
                                        "loading navigationCompleted"}));
    EXPECT_TRUE(browser.waitFor(R"(webMessage {"a":1})"));
    EXPECT_TRUE(browser.waitFor(R"(webMessage {"b":2})"));

    browser.run(R"(window.postMessage({"presence": "online"}, "*"))");
    const auto echoed = world().requestsTo("/talk/echo");
    ASSERT_EQ(echoed.size(), 1u);
    // JSON.stringify drops the space of the script's literal, and encodeURIComponent turns
    // {"presence":"online"} into this: { is %7B, the quote %22, the colon %3A and } %7D.
    EXPECT_EQ(echoed[0].query, "%7B%22presence%22%3A%22online%22%7D");
}

TEST(BrowserHost, TheTokenGoesOnlyOverHttpsToTheAllowedOriginAndSetTokenRenewsItWithoutAReload) {
    auto& pbx = world().pbx;
    const std::string other = world().otherOrigin();
    // The page makes each kind of request by itself: fetches to its own and to the other origin, a
    // fetch that is redirected, and images, direct and redirected. The finally branch asks for
    // /bearer/hop-done whether the redirected fetch succeeded or failed, which tells the test that
    // it is over.
    world().servePage("/bearer/page",
                      page("Bearer",
                           "fetch('/bearer/api');"
                           "fetch('" + other + "/bearer/other-api').catch(function () {});"
                           "fetch('/bearer/hop').catch(function () {}).finally(function () { fetch('/bearer/hop-done'); });",
                           "<img src=\"" + other + "/bearer/other.png\"><img src=\"/bearer/image-hop\">"));
    // Each path redirects from the PBX's origin to the other one. Both listeners answer the same
    // rules, so the distinct target paths show where a request ended up.
    for (const auto& [from, to] : {std::pair{"/bearer/hop", "/bearer/hopped"}, std::pair{"/bearer/image-hop", "/bearer/image"},
                                   std::pair{"/bearer/jump", "/bearer/landed"}, std::pair{"/bearer/jump-far", "/bearer/far"}}) {
        peers::fake_pbx::ScriptRule redirect;
        redirect.path = from;
        redirect.status = 302;
        redirect.headers = {{"Location", other + to}};
        pbx.addRule(redirect);
    }
    RecordedBrowser browser;
    browser.open(world().origin() + "/bearer/page", options("pbx-token", {world().origin()}));

    EXPECT_EQ(authorizationsOf(world().requestsTo("/bearer/page")), std::vector<std::string>{"Bearer pbx-token"});
    EXPECT_EQ(authorizationsOf(world().requestsTo("/bearer/api")), std::vector<std::string>{"Bearer pbx-token"});
    EXPECT_EQ(authorizationsOf(world().requestsTo("/bearer/other-api")), std::vector<std::string>{""});
    EXPECT_EQ(authorizationsOf(world().requestsTo("/bearer/other.png")), std::vector<std::string>{""});
    EXPECT_EQ(authorizationsOf(world().requestsTo("/bearer/image")), std::vector<std::string>{""});
    // Only waits: once this request is in, the redirected fetch has ended and the look at
    // /bearer/hopped below is final.
    world().requestsTo("/bearer/hop-done");
    // The engine may or may not follow the redirect; a request that did arrive must carry no
    // token. No request at all passes too.
    for (const auto& request : world().requestsTo("/bearer/hopped", 0)) EXPECT_EQ(request.header("Authorization"), "");

    // The stopped redirect still ends in "loading navigationCompleted", which is what load() waits
    // for.
    browser.load(world().origin() + "/bearer/jump");
    EXPECT_TRUE(world().logged("a redirect that would take the token to " + other + " was stopped"));
    // A count of 0 does not wait, so this check has to come after the log line that says the
    // redirect was stopped.
    EXPECT_TRUE(world().requestsTo("/bearer/landed", 0).empty());
    // Two hops: the second, still on the PBX, carries the token as the first did.
    peers::fake_pbx::ScriptRule firstHop;
    firstHop.path = "/bearer/jump-twice";
    firstHop.status = 302;
    // The chain is /bearer/jump-twice, then /bearer/jump-far on the same origin, then /bearer/far
    // on the other, where it must stop.
    firstHop.headers = {{"Location", world().origin() + "/bearer/jump-far"}};
    pbx.addRule(firstHop);
    browser.load(world().origin() + "/bearer/jump-twice");
    EXPECT_EQ(authorizationsOf(world().requestsTo("/bearer/jump-far")), std::vector<std::string>{"Bearer pbx-token"});
    EXPECT_TRUE(world().requestsTo("/bearer/far", 0).empty());

    test_support::awaitTask(browser.controller.setToken("renewed-token"));
    EXPECT_TRUE(browser.waitFor("browserEvent tokenUpdated"));
    // Run from the page loaded under the old token: the new one has to reach requests of a
    // document that is already open.
    browser.run("fetch('/bearer/later')");
    EXPECT_EQ(authorizationsOf(world().requestsTo("/bearer/later")), std::vector<std::string>{"Bearer renewed-token"});
    // The fake keeps its requests from the start of the test, so a reload would show here as a
    // second one.
    EXPECT_EQ(world().requestsTo("/bearer/page").size(), 1u);
}

// A page's requests to the PBX as a page of another origin could make them
// while the browser shows it: a form that it posts and a fetch without CORS.
std::string requestsOnLoad(const std::string& target) {
    // The form is submitted only once the fetch has ended, whichever way, because submitting
    // navigates away from the page and could cut the fetch short.
    return page("Posting", {},
                "<form method=\"post\" action=\"" + target + "/form\"><input name=\"a\" value=\"b\"></form>"
                "<script>fetch('" + target + "/fetch', {method: 'POST', mode: 'no-cors', body: 'x'})"
                ".finally(function () { document.forms[0].submit(); });</script>");
}

TEST(BrowserHost, TheTokenGoesOnlyWithTheAppsLoadsAndTheRequestsOfPagesOfTheAllowedOrigin) {
    struct Case {
        const char* what;
        std::string pageUrl;
        std::string target;
        std::string authorization;
    };
    // A document that the PBX sandboxes has an origin of its own that the engine does not name.
    world().servePage("/from/sandboxed", requestsOnLoad(world().origin() + "/to/sandboxed"),
                      {{"Content-Security-Policy", "sandbox allow-scripts allow-forms"}});
    // The targets are all on the allowed origin, so only the page that makes the request decides
    // about the token. Each row has paths of its own, which keeps the requests of one row out of
    // the next.
    const std::vector<Case> cases = {
        {"a page of the PBX", world().origin() + "/from/pbx", world().origin() + "/to/pbx", "Bearer pbx-token"},
        {"a page of another origin", world().otherOrigin() + "/from/other", world().origin() + "/to/other", ""},
        {"a sandboxed page", world().otherOrigin() + "/from/sandboxed", world().origin() + "/to/sandboxed", ""},
    };
    world().servePage("/from/start", page("Start"));
    RecordedBrowser browser;
    browser.open(world().origin() + "/from/start", options("pbx-token", {world().origin()}));
    EXPECT_EQ(authorizationsOf(world().requestsTo("/from/start")), std::vector<std::string>{"Bearer pbx-token"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = QUrl(QString::fromStdString(c.pageUrl)).path().toStdString();
        // The sandboxed page was served above with its policy header; serving it here would define
        // it without that header.
        if (path != "/from/sandboxed") world().servePage(path, requestsOnLoad(c.target));
        browser.load(c.pageUrl);
        const std::string to = QUrl(QString::fromStdString(c.target)).path().toStdString();
        EXPECT_EQ(authorizationsOf(world().requestsTo(to + "/fetch")), std::vector<std::string>{c.authorization});
        const auto posted = world().requestsTo(to + "/form");
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].method, "POST");
        EXPECT_EQ(posted[0].header("Authorization"), c.authorization);
        // The form's navigation goes on after load() has returned. Waiting for its address keeps
        // it from running into the load of the next row.
        ASSERT_TRUE(browser.waitFor("url " + c.target + "/form"));
    }
}

// The app hears of a text kept in the page, not the text.
TEST(BrowserHost, OnlyBrowsersWithAnAllowedOriginHaveTheBridgeWhichKeepsTextsOver64KiBInThePage) {
    // {"c":<n>,"t":"<text>"} is 14 bytes and the text's.
    const std::string posts =
        "fetch('/bridge/probe?' + typeof window.postToCorvala);"
        "postToCorvala(JSON.stringify({c: 1, t: 'x'.repeat(65522)}));"  // 64 KiB
        "postToCorvala(JSON.stringify({c: 2, t: 'x'.repeat(65523)}));"
        "postToCorvala(JSON.stringify({c: 3, t: '\u044f'.repeat(32762)}));"  // two bytes each
        "postToCorvala(JSON.stringify({c: 4, transport: typeof qt}));";
    // The first text makes 14 + 65522 = 65536 bytes, just at the limit, and the second is one byte
    // over. The third has only 32776 characters but 14 + 2 * 32762 = 65538 bytes, so it is kept
    // only if bytes are counted. The fourth is small and comes last: once it has arrived, the
    // others have been dealt with.
    world().servePage("/bridge/page", page("Posting", posts));
    // The debug lines are shared by all tests, so only those after this count are searched. It is
    // a count and not an iterator because the vector grows meanwhile.
    const auto linesBefore = static_cast<std::ptrdiff_t>(world().debugLines.size());
    RecordedBrowser allowed;
    allowed.open(world().origin() + "/bridge/page", options("", {world().origin()}));
    EXPECT_TRUE(allowed.waitFor(R"(webMessage {"c":4,"transport":"undefined"})"));
    std::vector<std::string> delivered;
    for (const std::string& line : allowed.lines) {
        // The prefix matches "webMessageError" too. Cutting at the first comma leaves just the
        // message's number, as in webMessage {"c":1, while the error text has no comma and stays
        // whole.
        if (line.starts_with("webMessage")) delivered.push_back(line.substr(0, line.find(',')));
    }
    const std::string keptInThePage = "webMessageError the page's message is larger than 65536 bytes; the page kept it";
    EXPECT_EQ(delivered, (std::vector<std::string>{R"(webMessage {"c":1)", keptInThePage, keptInThePage,
                                                   R"(webMessage {"c":4)"}));
    EXPECT_TRUE(std::none_of(world().debugLines.begin() + linesBefore, world().debugLines.end(),
                             [](const std::string& line) { return line.find("was dropped") != std::string::npos; }));

    // The browser still has its bridge, but the page now comes from an origin that is not allowed,
    // so its messages are dropped and logged.
    allowed.load(world().otherOrigin() + "/bridge/page");
    EXPECT_TRUE(world().logged("a page message from " + world().otherOrigin() + " was dropped"));

    // Both loads above have already asked for /bridge/probe; cleared, the list can hold the one
    // probe of the next browser.
    world().pbx.clearRequests();
    RecordedBrowser invite;
    // Opened with default options and so without an allowed origin: the page finds no
    // postToCorvala, and its probe says "undefined".
    invite.open(world().origin() + "/bridge/page");
    const auto probes = world().requestsTo("/bridge/probe");
    ASSERT_EQ(probes.size(), 1u);
    EXPECT_EQ(probes[0].query, "undefined");
    EXPECT_FALSE(std::ranges::any_of(invite.lines, [](const std::string& line) { return line.starts_with("webMessage"); }));
}

TEST(BrowserHost, ABrowserWithATokenClearsTheCookiesAndTellsTheOtherBrowsers) {
    // The cookie's path covers /cookie/before and /cookie/after, so either fetch would carry it
    // while it exists.
    world().servePage("/cookie/page", page("Cookies"), {{"Set-Cookie", "session=first; Secure; Path=/cookie"}});
    RecordedBrowser first;
    first.open(world().origin() + "/cookie/page");
    first.run("fetch('/cookie/before')");
    // If no request came, at() throws and the test fails instead of reading past the end.
    EXPECT_EQ(world().requestsTo("/cookie/before").at(0).header("Cookie"), "session=first");

    // This page sets no cookie, so an empty header at the end can only mean that the first page's
    // cookie is gone.
    world().servePage("/cookie/sign-in", page("Signed in"));
    RecordedBrowser signedIn;
    signedIn.open(world().origin() + "/cookie/sign-in", options("pbx-token"));
    EXPECT_TRUE(first.waitFor("browserEvent cookiesCleared"));
    // heard() does not wait, so this looks at what the signed-in browser has recorded by the time
    // the other one was told.
    EXPECT_FALSE(signedIn.heard("browserEvent cookiesCleared"));

    first.run("fetch('/cookie/after')");
    EXPECT_EQ(world().requestsTo("/cookie/after").at(0).header("Cookie"), "");
}

TEST(BrowserHost, AServerOfAnUnknownAuthorityIsRefused) {
    // A second fake whose CA file is not handed to the engine, unlike that of the world's PBX.
    peers::FakePbx stranger;
    peers::fake_pbx::ScriptRule strangerPage;
    strangerPage.path = "/stranger";
    strangerPage.headers = {{"Content-Type", "text/html"}};
    strangerPage.body = page("Stranger");
    stranger.addRule(strangerPage);
    const std::string origin = "https://" + stranger.endpoint();
    RecordedBrowser browser;
    // open() does not fail here: a refused page ends in "loading navigationCompleted" as well, so
    // the checks below have to tell the difference.
    browser.open(origin + "/stranger");

    EXPECT_TRUE(world().logged("the certificate of " + origin + " was refused"));
    // The certificate is judged during the TLS handshake, before HTTP begins, so not even a
    // request line has reached the server.
    EXPECT_TRUE(stranger.requests().empty());
    EXPECT_FALSE(browser.heard("title Stranger"));
}

TEST(BrowserHost, AKilledRenderProcessIsAnError) {
    world().servePage("/crash/page", page("Crashing"));
    RecordedBrowser browser;
    browser.open(world().origin() + "/crash/page");
    test_support::awaitTask(browser.controller.loadUrl("chrome://kill"));
    EXPECT_TRUE(browser.waitFor("status error"));
}

// Stands in for the desktop's web browser.
class DesktopBrowser : public QObject {
    Q_OBJECT

public:
    // Qt calls the handler by its name through the meta-object, so "open" must match an invokable
    // method. The handler holds for the whole process and for https only, hence the destructor
    // takes it back.
    DesktopBrowser() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    ~DesktopBrowser() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }

    Q_INVOKABLE void open(const QUrl& url) { opened.push_back(url.toString().toStdString()); }

    std::vector<std::string> opened;
};

TEST(BrowserHost, PermissionRequestsAreDeniedAndNewWindowsOpenInTheDesktopsBrowser) {
    world().servePage("/ask/page", page("Asking",
                                        "Notification.requestPermission().then(function (answer) {"
                                        "  postToCorvala(JSON.stringify({notifications: answer}));"
                                        "});"));
    // Declared before the browser, so it is in place before the page can open a window and is
    // destroyed after the browser.
    DesktopBrowser desktop;
    RecordedBrowser browser;
    browser.open(world().origin() + "/ask/page", options("pbx-token", {world().origin()}));
    EXPECT_TRUE(browser.waitFor(R"(webMessage {"notifications":"denied"})"));

    browser.run("window.open('" + world().otherOrigin() + "/elsewhere', '_blank')");
    EXPECT_TRUE(test_support::waitUntil([&] { return !desktop.opened.empty(); }));
    EXPECT_EQ(desktop.opened, std::vector<std::string>{world().otherOrigin() + "/elsewhere"});
    // The desktop has the address by now, and the engine itself must not have asked the fake for
    // it.
    EXPECT_TRUE(world().requestsTo("/elsewhere", 0).empty());
}

TEST(BrowserHost, ShutdownReportsToEveryBrowserClosesThemAndAnswers) {
    world().servePage("/shutdown/page", page("Shutting down"));
    RecordedBrowser first;
    RecordedBrowser second;
    first.open(world().origin() + "/shutdown/page");
    second.open(world().origin() + "/shutdown/page");

    // A null failure means that the shutdown task succeeded.
    EXPECT_EQ(test_support::failureOf(webpane::shutdownCEF(world().host)), nullptr);
    EXPECT_TRUE(first.waitFor("status shutdown"));
    EXPECT_TRUE(second.waitFor("status shutdown"));
    // The loader must no longer know a view for either id. Having heard "status shutdown", the
    // recorders' destructors do not dispose of the browsers again.
    EXPECT_EQ(world().loader.browserView(first.controller.browserId()), nullptr);
    EXPECT_EQ(world().loader.browserView(second.controller.browserId()), nullptr);
}

}  // namespace

#include "host_test.moc"
