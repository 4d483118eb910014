#include "webpane/host/browser_plugin.h"

#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

namespace webpane::host {

namespace {

using platform::plugins::Json;
using platform::plugins::MethodCall;
using platform::plugins::MethodResult;

const Json& field(const Json& arguments, const char* key) {
    const auto found = arguments.find(key);
    if (found == arguments.end()) throw std::invalid_argument(std::string("createBrowser without \"") + key + "\"");
    return *found;
}

QString textOf(const Json& arguments, const char* key) {
    const Json& value = field(arguments, key);
    if (!value.is_string()) throw std::invalid_argument(std::string("createBrowser: \"") + key + "\" is not a text");
    return QString::fromStdString(value.get<std::string>());
}

BrowserStart startOf(const Json& arguments) {
    if (!arguments.is_object()) throw std::invalid_argument("createBrowser takes a map");
    const Json& isHTML = field(arguments, "isHTML");
    if (!isHTML.is_boolean()) throw std::invalid_argument("createBrowser: \"isHTML\" is not a bool");
    std::vector<std::string> origins;
    if (const auto found = arguments.find("allowedOrigins"); found != arguments.end()) {
        origins = found->get<std::vector<std::string>>();
    }
    const auto ownProfile = arguments.find("ownProfile");
    if (ownProfile != arguments.end() && !ownProfile->is_boolean()) {
        throw std::invalid_argument("createBrowser: \"ownProfile\" is not a bool");
    }
    return BrowserStart{
        .startUrl = textOf(arguments, "startUrl"),
        .isHTML = isHTML.get<bool>(),
        .webMessageFunction = textOf(arguments, "webMessageFunction"),
        .token = textOf(arguments, "token"),
        .accessToken = textOf(arguments, "accessToken"),
        .allowedOrigins = AllowedOrigins(origins),
        .ownProfile = ownProfile != arguments.end() && ownProfile->get<bool>(),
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
    messenger_.setMethodCallHandler("webpane", [this](const MethodCall& call, std::unique_ptr<MethodResult> result) {
        if (call.method == "createBrowser") {
            createBrowser(call, *result);
        } else if (call.method == "shutdown") {
            shutdown();
            result->success(nullptr);
        } else {
            result->notImplemented();
        }
    });
}

BrowserPlugin::~BrowserPlugin() {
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
    if (!made) made = std::make_unique<QWebEngineProfile>();
    return *made;
}

void BrowserPlugin::createBrowser(const MethodCall& call, MethodResult& result) {
    BrowserStart start;
    try {
        start = startOf(call.arguments);
    } catch (const std::exception& error) {
        result.error("invalidArguments", error.what());
        return;
    }
    const bool signsIn = !start.token.isEmpty();
    QWebEngineProfile& pages = profile(start.ownProfile);
    const int64_t id = ++lastBrowserId_;
    auto& browser = browsers_[id] = std::make_unique<Browser>(id, std::move(start), pages, trust_, messenger_, debugLog_);
    messenger_.setMethodCallHandler(browserChannel(id), [this, id](const MethodCall& call,
                                                                    std::unique_ptr<MethodResult> result) {
        if (call.method == "closeBrowser") {
            result->success(nullptr);
            close(id);
            return;
        }
        try {
            browsers_.at(id)->handle(call, *result);
        } catch (const std::exception& error) {
            result->error("invalidArguments", error.what());
        }
    });
    // The app answers before any event, so the browser's channel is listened to first.
    result.success(id);
    // A sign-in starts from no cookies; the other browsers hear of it.
    if (signsIn) {
        profile().cookieStore()->deleteAllCookies();
        for (const auto& [otherId, other] : browsers_) {
            if (otherId != id) other->report(CefWebviewEvent::cookiesCleared);
        }
    }
    browser->open();
}

void BrowserPlugin::shutdown() {
    for (const auto& [id, browser] : browsers_) browser->report(CefWebviewStatus::shutdown);
    while (!browsers_.empty()) close(browsers_.begin()->first);
}

void BrowserPlugin::close(int64_t browserId) {
    messenger_.setMethodCallHandler(browserChannel(browserId), nullptr);
    browsers_.erase(browserId);
}

}  // namespace webpane::host
