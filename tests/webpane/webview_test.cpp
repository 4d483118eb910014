// The browser controller against a fake browser plugin registered with the
// app's plugin host: what goes out on the channels, and what the plugin's
// events become.

#include "webpane/webview.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui_thread.h"
#include "platform/plugins/plugin_error.h"
#include "platform/plugins/texture_registry.h"
#include "tests/support/error_log.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_browser_plugin.h"
#include "tests/support/task_outcome.h"

using platform::plugins::MethodReply;
using test_support::failsWith;
using test_support::failureOf;
using webpane::CefWebviewController;
using webpane::Json;

namespace {

std::string yesNo(bool value) {
    return value ? "true" : "false";
}

std::string messageOf(std::exception_ptr failure) {
    return platform::describeException(failure);
}

// Every signal of a controller as one line of text, in the order emitted.
struct Heard {
    // Each lambda keeps this, so a Heard must stay at its address for as long as the controller
    // can emit; the fixture therefore builds it in place as a member.
    explicit Heard(CefWebviewController& controller) {
        using C = CefWebviewController;
        C* c = &controller;
        QObject::connect(c, &C::readyChanged, [this](bool ready) { note("readyChanged " + yesNo(ready)); });
        // The flag is read while the signal is being emitted, not afterwards, so the recorded line
        // shows whether isReady had already changed by the time a listener heard the status.
        QObject::connect(c, &C::statusChanged, [this, c](webpane::CefWebviewStatus status) {
            note("status " + platform::enumText(status) + ", isReady " + yesNo(c->isReady()));
        });
        QObject::connect(c, &C::urlChanged, [this](const std::string& url) { note("url " + url); });
        QObject::connect(c, &C::showContextMenu, [this](bool show) { note("showContextMenu " + yesNo(show)); });
        QObject::connect(c, &C::showPopup, [this](bool show) { note("showPopup " + yesNo(show)); });
        // A rectangle at 10,20 that is 200 wide and 100 high becomes "popupRect 10,20 200x100"; an
        // empty optional gets its own text, so that a cleared rectangle can be told from one of
        // size zero.
        QObject::connect(c, &C::popupRect, [this](const std::optional<webpane::CefRect>& rect) {
            note(rect ? "popupRect " + std::to_string(rect->x) + "," + std::to_string(rect->y) + " " +
                            std::to_string(rect->width) + "x" + std::to_string(rect->height)
                      : "popupRect none");
        });
        QObject::connect(c, &C::titleChanged, [this](const std::string& title) { note("title " + title); });
        QObject::connect(c, &C::textSelection, [this](const std::string& text) { note("textSelection " + text); });
        QObject::connect(c, &C::cursorChanged,
                         [this](Qt::CursorShape cursor) { note("cursor " + std::to_string(int(cursor))); });
        QObject::connect(c, &C::loadingStateChanged,
                         [this](webpane::CefPageLoadingState state) { note("loading " + platform::enumText(state)); });
        QObject::connect(c, &C::webMessage, [this](const Json& message) { note("webMessage " + message.dump()); });
        QObject::connect(c, &C::webMessageError, [this](const std::string& error) { note("webMessageError " + error); });
        QObject::connect(c, &C::browserEvent,
                         [this](webpane::CefWebviewEvent event) { note("browserEvent " + platform::enumText(event)); });
    }

    void note(std::string line) { lines.push_back(std::move(line)); }

    // Tests compare this list as a whole, so a signal too many, one missing or two swapped all
    // fail.
    std::vector<std::string> lines;
};

// Builds the common shape of an event, with its payload under "value". Events that carry other
// keys or none, such as "popupSize", are written out in the tests.
Json event(const std::string& type, Json value) {
    return Json::object({{"type", type}, {"value", std::move(value)}});
}

class WebviewTest : public testing::Test {
protected:
    WebviewTest() {
        controller->setConsole([this](std::string_view line) { console.emplace_back(line); });
    }

    // Starts the creation of a browser; unless told otherwise the plugin
    // answers at once, with id 1.
    std::shared_ptr<test_support::Running> create() {
        // The task is started but not awaited, because it ends only when the browser becomes
        // ready, is refused, is disposed of or loses its controller. The returned handle lets a
        // test look at done and failure in between.
        return test_support::start(controller->initialize(false, "https://pbx.example/lk"));
    }

    // Sends the browser's events, then one more, and waits until that last
    // one has been heard: everything before it has been handled by then.
    void deliver(const std::vector<Json>& events, int64_t browserId = 1) {
        // All the events go out on the same browser's channel, so the closing title cannot
        // overtake them. That makes it a usable end mark even when the events before it emit
        // nothing.
        for (const Json& sent : events) plugin.sendEvent(browserId, sent);
        plugin.sendEvent(browserId, event("titleChanged", "end of delivery"));
        // A failed ASSERT here leaves only this helper, not the test that called it; the failure
        // is recorded all the same.
        ASSERT_TRUE(test_support::waitUntil([&] { return !heard.lines.empty() && heard.lines.back() == "title end of delivery"; }));
        // Only the end mark is removed. Lines from earlier deliveries stay, so a test that
        // delivers twice compares both together.
        heard.lines.pop_back();
    }

    // Needs create() first, since the event is sent to browser 1. The texture answer is set before
    // the event because the first ready state asks for it, and the lines of becoming ready are
    // cleared so that tests see only what follows.
    void makeReady() {
        plugin.answer("petTexture", MethodReply::succeeded(7));
        deliver({event("browserState", 1)});
        ASSERT_TRUE(controller->isReady());
        heard.lines.clear();
    }

    // The order of these members matters: the host takes the registry, and the plugin and the
    // controller take the host. Destruction runs the other way, so the controller goes while its
    // host still exists, and the host goes before the registry.
    platform::plugins::TextureRegistry textures;
    platform::plugins::PluginHost host{textures, platform::postToGuiThread};
    test_support::FakeBrowserPlugin& plugin = test_support::FakeBrowserPlugin::registerWith(host);
    std::unique_ptr<CefWebviewController> controller = std::make_unique<CefWebviewController>(host);
    // Connected before any test body runs, so not even the first signal of a creation is missed.
    Heard heard{*controller};
    std::vector<std::string> console;
    ErrorLog errors;
};

// Zero has to work as a real id here, not as a sign that no browser exists: the calls and events
// after the null answer all use the channel of browser 0.
TEST_F(WebviewTest, CreateBrowserCarriesTheStartInItsOrderAndANullAnswerIsBrowserZero) {
    plugin.answer("createBrowser", MethodReply::succeeded(nullptr));
    const auto creating = test_support::start(controller->initialize(
        false, "https://pbx.example/lk",
        {.token = "pbx-token", .accessToken = "bus-token", .allowedOrigins = {"https://pbx.example"}}));

    // Stops the test before calls()[0] is read from an empty list.
    ASSERT_EQ(plugin.calls().size(), 1u);
    EXPECT_EQ(plugin.calls()[0].channel, "webpane");
    // Compared as dumped text, so that the order of the keys counts as well as their values.
    EXPECT_EQ(plugin.calls()[0].arguments.dump(),
              R"({"startUrl":"https://pbx.example/lk","webMessageFunction":"postToCorvala","isHTML":false,)"
              R"("token":"pbx-token","accessToken":"bus-token","allowedOrigins":["https://pbx.example"]})");
    EXPECT_EQ(controller->browserId(), 0);

    test_support::awaitTask(controller->loadUrl("https://pbx.example/next"));
    EXPECT_EQ(plugin.callsOf("loadUrl").at(0).channel, "webpane/0");
    EXPECT_EQ(plugin.callsOf("loadUrl").at(0).arguments, "https://pbx.example/next");
    // The event is sent to browser 0, which shows that the controller listens on the channel it
    // derived from the null answer.
    deliver({event("urlChanged", "https://pbx.example/next")}, 0);
    EXPECT_EQ(heard.lines, std::vector<std::string>{"url https://pbx.example/next"});
    EXPECT_FALSE(creating->done) << "the creation waits for readiness";
}

// The browser has its id but has sent no ready state. The calls that need readiness end without an
// error and without reaching the plugin, while loadUrl needs only the id.
TEST_F(WebviewTest, BeforeTheFirstReadyOnlyTheCallsThatNeedNoReadinessAreSent) {
    create();
    test_support::awaitTask(controller->executeJavaScript("window.postMessage({})"));
    test_support::awaitTask(controller->setHidden(false));
    test_support::awaitTask(controller->paste());
    controller->focusAndRedirectSystemEvents(true);
    test_support::awaitTask(controller->loadUrl("https://pbx.example/other"));

    // The exact list proves that the four calls between the creation and loadUrl were dropped, not
    // queued for later.
    EXPECT_EQ(plugin.methods(), (std::vector<std::string>{"createBrowser", "loadUrl"}));
}

// Separates two kinds of early call: those that need the browser's channel fail with a
// logic_error, while those that need readiness are passed over in silence.
TEST_F(WebviewTest, BeforeCreateBrowserHasAnsweredChannelCallsFailAndReadyOnlyCallsAreSkipped) {
    using Call = std::function<QCoro::Task<>()>;
    CefWebviewController& c = *controller;
    // Nothing has been started yet, so there is no creation for ready or dispose to wait for, and
    // both fail instead of hanging.
    EXPECT_TRUE(failsWith<std::logic_error>(failureOf(c.ready())));
    EXPECT_TRUE(failsWith<std::logic_error>(failureOf(c.dispose())));

    // With the answer held back, the creation is under way but the controller has no id, and so no
    // channel to send on.
    plugin.hold("createBrowser");
    create();
    // The calls are wrapped in functions so that each task is made only when its turn comes in the
    // loop.
    for (const Call& call : std::vector<Call>{
             [&] { return c.loadUrl("https://pbx.example/"); },
             [&] { return c.loadHTML("<p>hello</p>"); },
             [&] { return c.setToken("token"); },
             [&] { return c.getTextSelectionReport(); },
             [&] { return c.onDragEnter("text"); },
             [&] { return c.onDragOver(); },
             [&] { return c.onDragLeave(); },
             [&] { return c.onDrop(); },
             [&] { return c._setSize({10, 10}); },
             [&] { return c._setOffset({1, 1}); },
         }) {
        const auto failure = failureOf(call());
        EXPECT_TRUE(failsWith<std::logic_error>(failure));
        EXPECT_EQ(messageOf(failure), "browser not created yet");
    }
    for (const Call& call : std::vector<Call>{
             [&] { return c.executeJavaScript("1"); },
             [&] { return c.setHidden(true); },
             [&] { return c.paste(); },
         }) {
        // A null failure means that the task ended normally although nothing was sent.
        EXPECT_EQ(failureOf(call()), nullptr);
    }
    // Neither the failed calls nor the skipped ones left a trace at the plugin.
    EXPECT_EQ(plugin.methods(), std::vector<std::string>{"createBrowser"});
}

TEST_F(WebviewTest, TheFirstReadyAsksForThePopupTextureOnceAndSetsTheFlagBeforeAnyoneHearsIt) {
    // The creation stays pending through the whole texture request, which is checked below before
    // the held answer is released.
    const auto creating = create();
    // Holding this answer stretches the moment between the browser's ready state and the
    // controller's own readiness, so that the test can look inside it.
    plugin.hold("petTexture");
    plugin.sendEvent(1, event("browserState", 1));
    ASSERT_TRUE(test_support::waitUntil([&] { return !plugin.callsOf("petTexture").empty(); }));
    // Events that arrive while the popup texture is asked for wait for it.
    plugin.sendEvent(1, event("browserState", 0));
    // A second ready state during the wait must neither start another texture request nor emit
    // readyChanged again.
    plugin.sendEvent(1, event("browserState", 1));
    // Runs the deliveries already posted, so the empty list below means that the events are
    // waiting, not that they have yet to arrive.
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(heard.lines.empty());
    EXPECT_FALSE(creating->done);

    plugin.answerHeld("petTexture", MethodReply::succeeded(7));
    // The four lines are one readyChanged and the three states sent: ready, loading, ready.
    ASSERT_TRUE(test_support::waitUntil([&] { return heard.lines.size() == 4; }));
    // The held states come out in the order they were sent. Even the first status line reads
    // isReady true, so the flag was set before that signal, and the loading state between the two
    // ready ones does not clear it.
    EXPECT_EQ(heard.lines, (std::vector<std::string>{
                               "readyChanged true",
                               "status CefWebviewStatus.ready, isReady true",
                               "status CefWebviewStatus.loading, isReady true",
                               "status CefWebviewStatus.ready, isReady true",
                           }));
    EXPECT_EQ(plugin.callsOf("petTexture").size(), 1u);
    EXPECT_EQ(controller->popupTextureId(), 7);
    ASSERT_TRUE(test_support::waitUntil([&] { return creating->done; }));
    EXPECT_EQ(creating->failure, nullptr);
    EXPECT_EQ(failureOf(controller->ready()), nullptr);
    // A repeated initialize on a ready controller is done at once and, as the next line checks,
    // creates no second browser.
    EXPECT_TRUE(test_support::start(controller->initialize(false, "https://pbx.example/again"))->done);
    EXPECT_EQ(plugin.callsOf("createBrowser").size(), 1u);

    deliver({event("browserState", 3)});
    EXPECT_TRUE(controller->isReady()) << "the browser's own status does not reset the flag";
    // The same call that is skipped before readiness now reaches the plugin, even after a later
    // status.
    test_support::awaitTask(controller->executeJavaScript("window.postMessage({})"));
    EXPECT_EQ(plugin.callsOf("executeJavaScript").at(0).arguments, "window.postMessage({})");
}

TEST_F(WebviewTest, TheFirstReadyTellsStandardOutputWhatWasLoadedWithoutItsSecrets) {
    struct Case {
        bool isHTML;
        std::string start;
        std::string line;
    };
    // In the address, "user:pw" becomes "***" as a whole and the value of token is masked, while
    // page=2 is kept. For HTML the content is left out entirely, which leaves two spaces in the
    // line.
    for (const auto& [isHTML, start, line] : {
             Case{false, "https://user:pw@pbx.example/lk?token=abc&page=2",
                  "webpane https://***@pbx.example/lk?token=***&page=2 initialization completed"},
             Case{true, "<html>secret</html>", "webpane  initialization completed"},
         }) {
        // Each case needs a controller of its own, since a controller that is already ready does
        // not start again. The fixture's controller is never initialized in this test.
        CefWebviewController browser(host);
        std::vector<std::string> lines;
        // Set before the start, so that the line printed on readiness lands in this list.
        browser.setConsole([&](std::string_view text) { lines.emplace_back(text); });
        const auto creating = test_support::start(browser.initialize(isHTML, start));
        plugin.sendEvent(browser.browserId(), event("browserState", 1));
        ASSERT_TRUE(test_support::waitUntil([&] { return creating->done; }));
        EXPECT_EQ(lines, std::vector<std::string>{line});
    }
}

// One long delivery mixes good and bad events, so it also shows that a bad one does not stop those
// after it. The outcome is split over three lists: signals, console lines and reported errors.
TEST_F(WebviewTest, EventsBecomeSignalsAndAMalformedOneIsReportedAndDropped) {
    create();
    // The 30,000 bracket pairs make 60,000 bytes, under the limit of 65,536, so it is the nesting
    // check that rejects them, at the 65th bracket, which is byte 64 counted from zero. The
    // 100,000 pairs make 200,000 bytes and are rejected for their size.
    deliver({
        event("popupShow", true),
        event("popupShow", false),
        Json::object({{"type", "popupSize"}, {"x", 10}, {"y", 20}, {"width", 200}, {"height", 100}}),
        event("browserEvent", 4),
        event("browserEvent", 2),
        event("loadingState", 1),
        event("textSelectionReport", "selected words"),
        event("urlChanged", "https://pbx.example/a"),
        Json::object({{"type", "showContextMenu"}}),
        event("cursorChanged", "text"),
        event("cursorChanged", "sparkles"),
        event("webMessage", R"({"event":"callClient","number":"101"})"),
        event("webMessage", "[1,2]"),
        event("webMessage", "{not json"),
        // Made to exhaust the stack of whatever copies or dumps the message.
        event("webMessage", std::string(30'000, '[') + std::string(30'000, ']')),
        event("webMessage", std::string(100'000, '[') + std::string(100'000, ']')),
        Json::object({{"type", "webMessageTooLong"}}),
        event("somethingNew", 1),
        event("titleChanged", 5),
        Json::object({{"type", "popupSize"}, {"x", 10}}),
        event("loadingState", 2.0),
        Json::array({1, 2}),
    });
    // An error on the event channel is reported as its code and message and does not end the
    // listening: the address sent next is still heard.
    plugin.sendError(1, "crashed", "the renderer went away");
    deliver({event("urlChanged", "https://pbx.example/b")});

    // A popup that opens gives two lines, because its old rectangle is cleared; one that closes
    // gives a single line. A page message that cannot be used becomes a webMessageError signal,
    // not an entry in the error log. The unknown type "somethingNew" appears in none of the lists.
    EXPECT_EQ(heard.lines, (std::vector<std::string>{
                               "showPopup true",
                               "popupRect none",
                               "showPopup false",
                               "popupRect 10,20 200x100",
                               "browserEvent CefWebviewEvent.tokenUpdated",
                               "loading CefPageLoadingState.navigationCompleted",
                               "textSelection selected words",
                               "url https://pbx.example/a",
                               "showContextMenu true",
                               "cursor " + std::to_string(Qt::IBeamCursor),
                               "cursor " + std::to_string(Qt::ArrowCursor),
                               R"(webMessage {"event":"callClient","number":"101"})",
                               "webMessageError the page's message is not a JSON object",
                               "webMessageError the page's message is not JSON",
                               "webMessageError the page's message is nested deeper than 64 levels (at byte 64)",
                               "webMessageError the page's message is larger than 65536 bytes (200000)",
                               "webMessageError the page's message is larger than 65536 bytes; the page kept it",
                               "url https://pbx.example/b",
                           }));
    // The second line names "basic", the cursor chosen, not the "sparkles" that the page asked
    // for. No other event of the delivery prints to the console.
    EXPECT_EQ(console, (std::vector<std::string>{"webview cursorChanged -> text !!!!",
                                                 "webview cursorChanged -> basic !!!!"}));
    // The number 2.0 is refused although it is whole, because the check is on the JSON type. An
    // error names the channel and, where the event has a readable type, the field at fault.
    EXPECT_EQ(errors.messages, (std::vector<std::string>{
                                   "webpane/1/events: Invalid numeric value 4 for CefWebviewEvent enum.",
                                   R"(webpane/1/events: "titleChanged" event: "value" is not a text)",
                                   R"(webpane/1/events: "popupSize" event without "y")",
                                   R"(webpane/1/events: "loadingState" event: "value" is not an integer)",
                                   "webpane/1/events: an event that is not an object",
                                   "webpane/1/events: crashed: the renderer went away",
                               }));
}

// After dispose, calls end quietly instead of failing, unlike calls made before the browser has an
// id.
TEST_F(WebviewTest, DisposeClosesTheBrowserOnceAndSkipsEveryLaterCall) {
    create();
    makeReady();
    test_support::awaitTask(controller->dispose());
    test_support::awaitTask(controller->dispose());
    test_support::awaitTask(controller->loadUrl("https://pbx.example/"));
    test_support::awaitTask(controller->executeJavaScript("1"));
    // A disposed controller cannot be started again: initialize ends at once, and the list below
    // holds a single createBrowser.
    EXPECT_TRUE(test_support::start(controller->initialize(false, "https://pbx.example/again"))->done);

    EXPECT_EQ(plugin.methods(), (std::vector<std::string>{"createBrowser", "petTexture", "closeBrowser"}));
    EXPECT_EQ(plugin.callsOf("closeBrowser").at(0).channel, "webpane/1");
    EXPECT_EQ(plugin.callsOf("closeBrowser").at(0).arguments, true);
    // Disposing does not reset the flag, so isReady alone does not tell whether the browser is
    // still open.
    EXPECT_TRUE(controller->isReady());
}

// Disposing during the creation cannot close anything yet, because closeBrowser goes out on a
// channel named after the id. Both dispose calls therefore wait for the answer and share one
// closing.
TEST_F(WebviewTest, DisposingABrowserThatIsNotReadyWaitsForItsIdClosesItOnceAndEndsEveryWaiter) {
    plugin.hold("createBrowser");
    const auto creating = create();
    const auto awaitingReady = test_support::start(controller->ready());
    const auto disposing = test_support::start(controller->dispose());
    const auto disposingAgain = test_support::start(controller->dispose());
    // Gives posted work a chance to run, so that a dispose which did not wait would show up as
    // done.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(disposing->done) << "dispose waits for the browser's id";

    // The id 5 differs from the usual 1, so the channel checked at the end can only come from this
    // late answer.
    plugin.answerHeld("createBrowser", MethodReply::succeeded(5));
    ASSERT_TRUE(test_support::waitUntil(
        [&] { return creating->done && awaitingReady->done && disposing->done && disposingAgain->done; }));
    // Those waiting for readiness get an error, since it can no longer come, while the dispose
    // calls themselves succeed.
    EXPECT_EQ(messageOf(creating->failure), "browser disposed before it was ready");
    EXPECT_EQ(messageOf(awaitingReady->failure), "browser disposed before it was ready");
    EXPECT_EQ(disposing->failure, nullptr);
    EXPECT_EQ(disposingAgain->failure, nullptr);

    // A ready state after the disposal is still passed on as a status, but it no longer makes the
    // controller ready: there is no readyChanged and no request for the popup texture.
    deliver({event("browserState", 1)}, 5);
    EXPECT_EQ(heard.lines, std::vector<std::string>{"status CefWebviewStatus.ready, isReady false"});
    EXPECT_EQ(plugin.methods(), (std::vector<std::string>{"createBrowser", "closeBrowser"}));
    EXPECT_EQ(plugin.callsOf("closeBrowser").at(0).channel, "webpane/5");
}

// The plugin's refusal is kept, so ready and dispose get the same error even when they are called
// after it.
TEST_F(WebviewTest, ACreationThePluginRefusesFailsEveryoneWaitingAndClosesNothing) {
    plugin.answer("createBrowser", MethodReply::failed("noGpu", "no way to draw pages"));
    const auto creating = create();
    ASSERT_TRUE(test_support::waitUntil([&] { return creating->done; }));

    for (const auto& failure : {creating->failure, failureOf(controller->ready()), failureOf(controller->dispose())}) {
        EXPECT_TRUE(failsWith<platform::plugins::PluginError>(failure));
        EXPECT_EQ(messageOf(failure), "no way to draw pages");
    }
    // No id was ever given, so this fails for want of a channel, with a logic_error and not the
    // plugin's error.
    EXPECT_TRUE(failsWith<std::logic_error>(failureOf(controller->loadUrl("https://pbx.example/"))));
    // There is no closeBrowser, as no browser came into being.
    EXPECT_EQ(plugin.methods(), std::vector<std::string>{"createBrowser"});
}

// Halves are the cases to watch: -0.5 becomes -1 and -2.5 becomes -3, where adding a half and
// rounding down would give 0 and -2.
TEST_F(WebviewTest, SizesAndOffsetsGoOutInWholePixelsRoundedHalfAwayFromZero) {
    create();
    // No function for the view's origin has been set yet, so this sends nothing.
    test_support::awaitTask(controller->updateOffset());
    test_support::awaitTask(controller->_setSize({99.5, 200.49}));
    test_support::awaitTask(controller->_setOffset({-0.5, 10.5}));
    std::optional<QPointF> origin;
    // The function reads the local variable by reference, so the test can show the view later by
    // assigning to it. While it is empty, updateOffset sends nothing.
    controller->setViewOrigin([&] { return origin; });
    test_support::awaitTask(controller->updateOffset());
    origin = QPointF(-2.5, 0.49);
    test_support::awaitTask(controller->updateOffset());

    EXPECT_EQ(plugin.callsOf("setSize").at(0).arguments, Json::array({100, 200}));
    const auto offsets = plugin.callsOf("setOffset");
    // Of the three updateOffset calls only the last sends; the other offset comes from _setOffset.
    ASSERT_EQ(offsets.size(), 2u) << "no offset while the view is not shown";
    EXPECT_EQ(offsets[0].arguments, Json::array({-1, 11}));
    EXPECT_EQ(offsets[1].arguments, Json::array({-3, 0}));
}

// The call returns no task that could carry an error, so a refusal by the plugin has to go to the
// error log.
TEST_F(WebviewTest, FocusGoesOutAsSetFocusThenSetCurrentAndTheirErrorsAreReported) {
    create();
    makeReady();
    plugin.answer("setCurrent", MethodReply::failed("noWindow", "no window to take input from"));
    controller->focusAndRedirectSystemEvents(true);

    const auto calls = plugin.calls();
    // The first two calls are createBrowser and petTexture from becoming ready, so the focus calls
    // are at 2 and 3.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[2].method, "setFocus");
    EXPECT_EQ(calls[3].method, "setCurrent");
    EXPECT_EQ(calls[3].arguments, true);
    EXPECT_EQ(errors.messages, std::vector<std::string>{"webpane/1 setCurrent: no window to take input from"});
}

// A pending creation must not hang when its controller goes; it ends with an error of its own.
TEST_F(WebviewTest, ADestroyedControllerEndsItsWaitersAndHearsNoMoreEvents) {
    const auto creating = create();
    controller.reset();
    // Had the controller still been listening, this first ready state would have led to a
    // petTexture call, which the final list rules out.
    plugin.sendEvent(1, event("browserState", 1));
    ASSERT_TRUE(test_support::waitUntil([&] { return creating->done; }));
    EXPECT_EQ(messageOf(creating->failure), "browser controller destroyed");
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(plugin.methods(), std::vector<std::string>{"createBrowser"});
}

TEST_F(WebviewTest, ShutdownPassesThePluginsErrorToItsCaller) {
    EXPECT_EQ(failureOf(webpane::shutdownCEF(host)), nullptr);
    // Replaces the plain success of the first call, so the same function is seen both succeeding
    // and failing.
    plugin.answer("shutdown", MethodReply::failed("busy", "browsers are still closing"));
    const auto failure = failureOf(webpane::shutdownCEF(host));
    ASSERT_TRUE(failsWith<platform::plugins::PluginError>(failure));
    // The type check alone does not show the code, so the exception is thrown again to read both
    // its code and its text.
    try {
        std::rethrow_exception(failure);
    } catch (const platform::plugins::PluginError& error) {
        EXPECT_EQ(error.code(), "busy");
        EXPECT_STREQ(error.what(), "browsers are still closing");
    }
    EXPECT_EQ(plugin.methods(), (std::vector<std::string>{"shutdown", "shutdown"}));
}

}  // namespace
