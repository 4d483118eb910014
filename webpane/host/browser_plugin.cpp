/*
 * Makes, finds and ends browsers for the app. A createBrowser call is decoded into a BrowserStart
 * and given a profile and an id; the new browser gets a channel handler of its own, which passes
 * calls to Browser::handle until closeBrowser or shutdown ends it. The browsers_ map owns the
 * browsers, and since a profile must outlive its pages, the destructor empties the map before it
 * drops the profiles.
 */
#include "webpane/host/browser_plugin.h"

#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <exception>
#include <string>

namespace webpane::host {

namespace {

using platform::plugins::MethodCall;
using platform::plugins::MethodResult;

BrowserStart startOf(const channel::BrowserArguments& arguments) {
    const auto text = [](const std::string& value) { return QString::fromStdString(value); };
    return BrowserStart{
        .startUrl = text(arguments.startUrl),
        .isHTML = arguments.isHTML,
        .webMessageFunction = text(arguments.webMessageFunction),
        .token = text(arguments.token),
        .accessToken = text(arguments.accessToken),
        .allowedOrigins = AllowedOrigins(arguments.allowedOrigins),
        .ownProfile = arguments.ownProfile,
    };
}

BrowserPlugin* currentPlugin = nullptr;

}  // namespace

BrowserPlugin* BrowserPlugin::current() {
    return currentPlugin;
}

BrowserPlugin::BrowserPlugin(platform::plugins::Messenger& messenger, DebugLog debugLog)
    : messenger_(messenger), debugLog_(std::move(debugLog)) {
    currentPlugin = this;
    // Not a ChannelDispatch: createBrowser answers before the browser opens.
    messenger_.setMethodCallHandler(std::string(channel::global),
                                    [this](const MethodCall& call, std::unique_ptr<MethodResult> result) {
                                        if (call.method == channel::createBrowser.name) {
                                            createBrowser(call, *result);
                                        } else if (call.method == channel::shutdown.name) {
                                            shutdown();
                                            result->success(channel::shutdown.encodeAnswer({}));
                                        } else {
                                            result->notImplemented();
                                        }
                                    });
}

BrowserPlugin::~BrowserPlugin() {
    // A newer plugin may have taken the pointer over, and its entry must then stay.
    if (currentPlugin == this) currentPlugin = nullptr;
    browsers_.clear();
    profile_.reset();
    outsideProfile_.reset();
}

QWidget* BrowserPlugin::view(int64_t browserId) const {
    const auto found = browsers_.find(browserId);
    return found == browsers_.end() ? nullptr : found->second->view();
}

QWebEngineProfile& BrowserPlugin::profile(bool outside) {
    auto& made = outside ? outsideProfile_ : profile_;
    // Made on first use. A profile constructed without a storage name is off the record.
    if (!made) made = std::make_unique<QWebEngineProfile>();
    return *made;
}

void BrowserPlugin::createBrowser(const MethodCall& call, MethodResult& result) {
    BrowserStart start;
    try {
        // Decoding throws on a bad argument before an id is taken or a browser made, so a refused
        // call leaves nothing behind.
        start = startOf(channel::createBrowser.decodeArg(call.arguments));
    } catch (const std::exception& error) {
        result.error("invalidArguments", error.what());
        return;
    }
    // Read now because start is moved into the browser below. Only token counts here: a start with
    // just an accessToken clears no cookies.
    const bool signsIn = !start.token.isEmpty();
    QWebEngineProfile& pages = profile(start.ownProfile);
    const int64_t id = ++lastBrowserId_;
    auto& browser = browsers_[id] =
        std::make_unique<Browser>(id, std::move(start), pages, trust_, messenger_, debugLog_);
    messenger_.setMethodCallHandler(channel::ofBrowser(id),
                                    [this, id](const MethodCall& call, std::unique_ptr<MethodResult> result) {
                                        // Answered before the browser and its channel go.
                                        if (call.method == channel::closeBrowser.name) {
                                            result->success(channel::closeBrowser.encodeAnswer({}));
                                            close(id);
                                            return;
                                        }
                                        browsers_.at(id)->handle(call, *result);
                                    });
    // The app answers before any event, so the browser's channel is listened to first.
    result.success(channel::createBrowser.encodeAnswer(id));
    // A sign-in starts from no cookies; the other browsers hear of it.
    if (signsIn) {
        profile().cookieStore()->deleteAllCookies();
        for (const auto& [otherId, other] : browsers_) {
            if (otherId != id) other->report(CefWebviewEvent::cookiesCleared);
        }
    }
    // The reference still holds, as a std::map keeps its elements in place when others are added.
    // Opening comes last, so the first load is asked for after the cookie deletion and after the
    // app has its answer.
    browser->open();
}

void BrowserPlugin::shutdown() {
    // The browsers all report before the first one is closed. The second loop takes begin() afresh
    // each time because close() erases the entry, which would invalidate a running iterator.
    for (const auto& [id, browser] : browsers_) browser->report(CefWebviewStatus::shutdown);
    while (!browsers_.empty()) close(browsers_.begin()->first);
}

void BrowserPlugin::close(int64_t browserId) {
    // The handler goes first: it looks the browser up with at(), which would throw for an id
    // already erased from the map.
    messenger_.setMethodCallHandler(channel::ofBrowser(browserId), nullptr);
    browsers_.erase(browserId);
}

}  // namespace webpane::host
