/*
 * Builds the one engine world that the tests share and the recorder that turns a browser's signals
 * into text lines. The world is made on first demand and warmed up once, and a RecordedBrowser
 * takes its plugin host from the warmed world. Tests then poll three growing logs: the requests
 * the fake received, the plugin's debug lines and the recorder's own lines. The first two outlive
 * a test, so paths and texts have to be distinct between tests.
 */
#include "tests/webpane/host/browser_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "platform/core/enum_table.h"
#include "platform/gui_thread.h"
#include "tests/support/event_loop.h"
#include "tests/support/web_engine_process.h"

#ifdef CORVALA_ENGINE_TRUSTS_THE_PBX
#include "tests/support/engine_trusted_authority.h"
#endif

namespace webpane::host {

namespace {

const test_support::WebEngineProcess engineProcess;

std::unique_ptr<BrowserWorld> theWorld;

class WorldEnvironment : public testing::Environment {
public:
    // GoogleTest calls this after the last test while main is still running. Left to static
    // destruction, the world would end only after main had returned.
    void TearDown() override { theWorld.reset(); }
};

// GoogleTest owns the environment and deletes it, so this pointer must not be deleted.
// Initialising a global registers it before the tests run.
const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new WorldEnvironment);

}  // namespace

BrowserWorld& coldWorld() {
    if (!theWorld) theWorld = std::make_unique<BrowserWorld>();
    return *theWorld;
}

BrowserWorld& world() {
    BrowserWorld& made = coldWorld();
    if (!made.warm) {
        // Set before the warm-up, not after: warmUp() makes a RecordedBrowser, whose constructor
        // calls world() again and would otherwise recurse without end.
        made.warm = true;
        made.warmUp();
    }
    return made;
}

// The engine's start and its first certificate check (the engine reads its
// trust store then, the system's authorities through NSS) take seconds; under
// the sanitizer, whose allocator serves the engine's in-process network
// service too, and on a busy machine they took longer than a test's bounds.
void BrowserWorld::warmUp() {
    constexpr std::chrono::seconds patience{180};
    servePage("/warm-up", page("Warm"));
    RecordedBrowser browser;
    // Calls the controller directly instead of open(), which passes no time limit of its own.
    test_support::awaitTask(browser.controller.initialize(false, origin() + "/warm-up"), patience);
    EXPECT_TRUE(test_support::waitUntil([&] { return browser.heard("title Warm"); }, patience)) << "the engine did not start";
}

// Members are initialised in the order the header declares them, and that order matters: the host
// takes the textures and the loader takes the host.
BrowserWorld::BrowserWorld()
    : pbx(peers::FakePbx::Options{.secondListener = std::pair{std::string("127.0.0.2"), 0}}),
      host(textures, platform::postToGuiThread),
      loader(webpane::BrowserPluginLoader::registerWith(host, CORVALA_WEBPANE_LIBRARY,
                                                        [this](std::string_view line) { debugLines.emplace_back(line); })) {
    // Set while the world is made, so it is in place before the first browser starts the engine;
    // the 1 replaces a value inherited from the environment.
    setenv("CORVALA_EXTRA_CA_CERTS", pbx.caFile().c_str(), 1);
#ifdef CORVALA_ENGINE_TRUSTS_THE_PBX
    test_support::trustInWebEngine(pbx.caFile());
#endif
}

void BrowserWorld::servePage(const std::string& path, const std::string& html, peers::fake_pbx::Pairs headers) {
    headers.emplace_back("Content-Type", "text/html; charset=utf-8");
    peers::fake_pbx::ScriptRule rule;
    rule.path = path;
    rule.headers = std::move(headers);
    rule.body = html;
    pbx.addRule(rule);
}

// Does not fail when the wait runs out: the caller gets what the last poll found, perhaps fewer
// than `count`, and has to check the size itself.
std::vector<peers::fake_pbx::Request> BrowserWorld::requestsTo(const std::string& path, std::size_t count) {
    std::vector<peers::fake_pbx::Request> found;
    test_support::waitUntil([&] {
        // Each poll reads the fake's whole list again, so without this one request seen by two
        // polls would count as two.
        found.clear();
        for (const auto& request : pbx.requests()) {
            if (request.path == path) found.push_back(request);
        }
        return found.size() >= count;
    });
    return found;
}

// Searches the lines since the world was made, so a text that an earlier test caused is found at
// once.
bool BrowserWorld::logged(const std::string& text) {
    return test_support::waitUntil([&] {
        return std::ranges::any_of(debugLines, [&](const std::string& line) { return line.find(text) != std::string::npos; });
    });
}

webpane::BrowserOptions options(std::string token, std::vector<std::string> allowedOrigins) {
    return {.token = std::move(token), .accessToken = {}, .allowedOrigins = std::move(allowedOrigins)};
}

// The parts are joined as they are, without escaping: a "</script>" inside `headScript` would end
// the script early.
std::string page(const std::string& title, const std::string& headScript, const std::string& body) {
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title + "</title><script>" + headScript +
           "</script></head><body>" + body + "</body></html>";
}

RecordedBrowser::RecordedBrowser() : controller(world().host) {
    using C = webpane::CefWebviewController;
    controller.setConsole([](std::string_view) {});
    // The signals are connected here, before open() can create the browser, so its first status is
    // recorded too.
    const auto note = [this](std::string line) { lines.push_back(std::move(line)); };
    QObject::connect(&controller, &C::statusChanged,
                     [note](webpane::CefWebviewStatus status) { note("status " + std::string(platform::enumName(status))); });
    QObject::connect(&controller, &C::loadingStateChanged, [note](webpane::CefPageLoadingState state) {
        note("loading " + std::string(platform::enumName(state)));
    });
    QObject::connect(&controller, &C::urlChanged, [note](const std::string& url) { note("url " + url); });
    QObject::connect(&controller, &C::titleChanged, [note](const std::string& title) { note("title " + title); });
    QObject::connect(&controller, &C::webMessage,
                     [note](const webpane::Json& message) { note("webMessage " + message.dump()); });
    QObject::connect(&controller, &C::webMessageError, [note](const std::string& error) { note("webMessageError " + error); });
    QObject::connect(&controller, &C::browserEvent, [note](webpane::CefWebviewEvent event) {
        note("browserEvent " + std::string(platform::enumName(event)));
    });
    QObject::connect(&controller, &C::textSelection, [note](const std::string& text) { note("textSelection " + text); });
}

RecordedBrowser::~RecordedBrowser() {
    // An id of 0 means there is no browser to close, and after "status shutdown" the plugin has
    // closed it already.
    if (controller.browserId() != 0 && !heard("status shutdown")) test_support::awaitTask(controller.dispose());
}

void RecordedBrowser::open(const std::string& url, webpane::BrowserOptions options) {
    // Taken before the call, as the load may complete while the task is still awaited.
    const std::size_t from = mark();
    test_support::awaitTask(controller.initialize(false, url, std::move(options)));
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_TRUE(waitFor("loading navigationCompleted", from)) << url;
}

void RecordedBrowser::load(const std::string& url) {
    // Without the mark, the "loading navigationCompleted" line of an earlier load would end the
    // wait at once.
    const std::size_t from = mark();
    test_support::awaitTask(controller.loadUrl(url));
    ASSERT_TRUE(waitFor("loading navigationCompleted", from)) << url;
}

void RecordedBrowser::run(const std::string& script) {
    test_support::awaitTask(controller.executeJavaScript(script));
}

bool RecordedBrowser::waitFor(const std::string& line, std::size_t from) {
    // begin() is taken anew in each poll, since a recorded line may reallocate the vector. `from`
    // must not exceed the number of lines, which a value from mark() satisfies.
    return test_support::waitUntil([&] { return std::find(lines.begin() + from, lines.end(), line) != lines.end(); });
}

bool RecordedBrowser::heard(const std::string& line) const {
    return std::ranges::find(lines, line) != lines.end();
}

}  // namespace webpane::host
