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

using webtest::options;
using webtest::page;
using webtest::RecordedBrowser;
using webtest::world;

namespace {

// The kinds of the lines in the order they first appear.
std::vector<std::string> firstOfEachKind(const std::vector<std::string>& lines, const std::vector<std::string>& kinds) {
    std::vector<std::string> seen;
    for (const std::string& line : lines) {
        for (const std::string& kind : kinds) {
            if (line.starts_with(kind) && std::ranges::find(seen, kind) == seen.end()) seen.push_back(kind);
        }
    }
    return seen;
}

std::vector<std::string> authorizationsOf(const std::vector<fakepbx::Request>& requests) {
    std::vector<std::string> found;
    for (const auto& request : requests) found.push_back(request.header("Authorization"));
    return found;
}

TEST(BrowserHost, APageReportsItsLoadInOrderAndTalksBothWays) {
    world().servePage("/talk/page", page("Talking", "postToCorvala('{\"a\":1}');",
                                         "<script>window.addEventListener('message', function (event) {"
                                         "  fetch('/talk/echo?' + encodeURIComponent(JSON.stringify(event.data)));"
                                         "});"
                                         "window.onload = function () { postToCorvala('{\"b\":2}'); };</script>"));
    RecordedBrowser browser;
    const std::string url = world().origin() + "/talk/page";
    browser.open(url, options("", {world().origin()}));

    EXPECT_EQ(firstOfEachKind(browser.lines, {"status ready", "loading inProcess", "url " + url, "title Talking",
                                              "loading navigationCompleted"}),
              (std::vector<std::string>{"status ready", "loading inProcess", "url " + url, "title Talking",
                                        "loading navigationCompleted"}));
    EXPECT_TRUE(browser.waitFor(R"(webMessage {"a":1})"));
    EXPECT_TRUE(browser.waitFor(R"(webMessage {"b":2})"));

    browser.run(R"(window.postMessage({"presence": "online"}, "*"))");
    const auto echoed = world().requestsTo("/talk/echo");
    ASSERT_EQ(echoed.size(), 1u);
    EXPECT_EQ(echoed[0].query, "%7B%22presence%22%3A%22online%22%7D");
}

TEST(BrowserHost, TheTokenGoesOnlyOverHttpsToTheAllowedOriginAndSetTokenRenewsItWithoutAReload) {
    auto& pbx = world().pbx;
    const std::string other = world().otherOrigin();
    world().servePage("/bearer/page",
                      page("Bearer",
                           "fetch('/bearer/api');"
                           "fetch('" + other + "/bearer/other-api').catch(function () {});"
                           "fetch('/bearer/hop').catch(function () {}).finally(function () { fetch('/bearer/hop-done'); });",
                           "<img src=\"" + other + "/bearer/other.png\"><img src=\"/bearer/image-hop\">"));
    for (const auto& [from, to] : {std::pair{"/bearer/hop", "/bearer/hopped"}, std::pair{"/bearer/image-hop", "/bearer/image"},
                                   std::pair{"/bearer/jump", "/bearer/landed"}}) {
        fakepbx::ScriptRule redirect;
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
    world().requestsTo("/bearer/hop-done");
    for (const auto& request : world().requestsTo("/bearer/hopped", 0)) EXPECT_EQ(request.header("Authorization"), "");

    browser.load(world().origin() + "/bearer/jump");
    EXPECT_TRUE(world().logged("a redirect that would take the token to " + other + " was stopped"));
    EXPECT_TRUE(world().requestsTo("/bearer/landed", 0).empty());

    testsupport::awaitTask(browser.controller.setToken("renewed-token"));
    EXPECT_TRUE(browser.waitFor("browserEvent tokenUpdated"));
    browser.run("fetch('/bearer/later')");
    EXPECT_EQ(authorizationsOf(world().requestsTo("/bearer/later")), std::vector<std::string>{"Bearer renewed-token"});
    EXPECT_EQ(world().requestsTo("/bearer/page").size(), 1u);
}

TEST(BrowserHost, OnlyPagesOfAnAllowedOriginPostMessagesOfAtMost64KiB) {
    const std::string tooLong = "'\"' + 'x'.repeat(64 * 1024) + '\"'";
    world().servePage("/origin/page", page("Posting", "postToCorvala(" + tooLong + "); postToCorvala('{\"fits\":1}');"));
    RecordedBrowser allowed;
    allowed.open(world().origin() + "/origin/page", options("", {world().origin()}));
    EXPECT_TRUE(allowed.waitFor(R"(webMessage {"fits":1})"));
    EXPECT_TRUE(world().logged("a page message from " + world().origin() + " was dropped"));

    allowed.load(world().otherOrigin() + "/origin/page");
    EXPECT_TRUE(world().logged("a page message from " + world().otherOrigin() + " was dropped"));

    RecordedBrowser invite;
    invite.open(world().origin() + "/origin/page");
    EXPECT_TRUE(world().logged("browser " + std::to_string(invite.controller.browserId()) + ": a page message from " +
                               world().origin() + " was dropped"));

    const auto messages = std::ranges::count_if(allowed.lines, [](const std::string& line) { return line.starts_with("webMessage"); });
    EXPECT_EQ(messages, 1);
    EXPECT_FALSE(std::ranges::any_of(invite.lines, [](const std::string& line) { return line.starts_with("webMessage"); }));
}

TEST(BrowserHost, ABrowserWithATokenClearsTheCookiesAndTellsTheOtherBrowsers) {
    world().servePage("/cookie/page", page("Cookies"), {{"Set-Cookie", "session=first; Secure; Path=/cookie"}});
    RecordedBrowser first;
    first.open(world().origin() + "/cookie/page");
    first.run("fetch('/cookie/before')");
    EXPECT_EQ(world().requestsTo("/cookie/before").at(0).header("Cookie"), "session=first");

    world().servePage("/cookie/sign-in", page("Signed in"));
    RecordedBrowser signedIn;
    signedIn.open(world().origin() + "/cookie/sign-in", options("pbx-token"));
    EXPECT_TRUE(first.waitFor("browserEvent cookiesCleared"));
    EXPECT_FALSE(signedIn.heard("browserEvent cookiesCleared"));

    first.run("fetch('/cookie/after')");
    EXPECT_EQ(world().requestsTo("/cookie/after").at(0).header("Cookie"), "");
}

TEST(BrowserHost, AServerOfAnUnknownAuthorityIsRefused) {
    peers::FakePbx stranger;
    fakepbx::ScriptRule strangerPage;
    strangerPage.path = "/stranger";
    strangerPage.headers = {{"Content-Type", "text/html"}};
    strangerPage.body = page("Stranger");
    stranger.addRule(strangerPage);
    const std::string origin = "https://" + stranger.endpoint();
    RecordedBrowser browser;
    browser.open(origin + "/stranger");

    EXPECT_TRUE(world().logged("the certificate of " + origin + " was refused"));
    EXPECT_TRUE(stranger.requests().empty());
    EXPECT_FALSE(browser.heard("title Stranger"));
}

TEST(BrowserHost, AKilledRenderProcessIsAnError) {
    world().servePage("/crash/page", page("Crashing"));
    RecordedBrowser browser;
    browser.open(world().origin() + "/crash/page");
    testsupport::awaitTask(browser.controller.loadUrl("chrome://kill"));
    EXPECT_TRUE(browser.waitFor("status error"));
}

// Stands in for the desktop's web browser.
class DesktopBrowser : public QObject {
    Q_OBJECT

public:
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
    DesktopBrowser desktop;
    RecordedBrowser browser;
    browser.open(world().origin() + "/ask/page", options("pbx-token", {world().origin()}));
    EXPECT_TRUE(browser.waitFor(R"(webMessage {"notifications":"denied"})"));

    browser.run("window.open('" + world().otherOrigin() + "/elsewhere', '_blank')");
    EXPECT_TRUE(testsupport::waitUntil([&] { return !desktop.opened.empty(); }));
    EXPECT_EQ(desktop.opened, std::vector<std::string>{world().otherOrigin() + "/elsewhere"});
    EXPECT_TRUE(world().requestsTo("/elsewhere", 0).empty());
}

TEST(BrowserHost, ShutdownReportsToEveryBrowserClosesThemAndAnswers) {
    world().servePage("/shutdown/page", page("Shutting down"));
    RecordedBrowser first;
    RecordedBrowser second;
    first.open(world().origin() + "/shutdown/page");
    second.open(world().origin() + "/shutdown/page");

    EXPECT_EQ(testsupport::failureOf(webpane::shutdownCEF(world().host)), nullptr);
    EXPECT_TRUE(first.waitFor("status shutdown"));
    EXPECT_TRUE(second.waitFor("status shutdown"));
    EXPECT_EQ(world().loader.browserView(first.controller.browserId()), nullptr);
    EXPECT_EQ(world().loader.browserView(second.controller.browserId()), nullptr);
}

}  // namespace

#include "host_test.moc"
