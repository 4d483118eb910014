#include "webpane/browser_plugin_loader.h"

#include <memory>
#include <stdexcept>
#include <utility>

#include "webpane/host/webpane_c_api.h"

namespace webpane {

namespace {

using platform::plugins::MethodCall;
using platform::plugins::MethodReply;
using platform::plugins::MethodResult;

constexpr const char* pluginChannel = "webpane";

void answer(const MethodReply& reply, MethodResult& result) {
    switch (reply.kind) {
        case MethodReply::Kind::success:
            result.success(reply.value);
            return;
        case MethodReply::Kind::error:
            result.error(reply.errorCode, reply.errorMessage);
            return;
        case MethodReply::Kind::notImplemented:
            result.notImplemented();
            return;
    }
}

}  // namespace

BrowserPluginLoader& BrowserPluginLoader::registerWith(platform::plugins::PluginHost& host, QString libraryPath,
                                                       DebugLog debugLog) {
    auto loader = std::make_unique<BrowserPluginLoader>(host, std::move(libraryPath),
                                                        debugLog ? std::move(debugLog) : DebugLog([](std::string_view) {}));
    BrowserPluginLoader& registered = *loader;
    host.addPlugin(std::move(loader));
    return registered;
}

BrowserPluginLoader::BrowserPluginLoader(platform::plugins::PluginHost& host, QString libraryPath, DebugLog debugLog)
    : host_(host), library_(std::move(libraryPath)), debugLog_(std::move(debugLog)) {
    host_.setMethodCallHandler(pluginChannel, [this](const MethodCall& call, std::unique_ptr<MethodResult> result) {
        handle(call, std::move(result));
    });
}

QWidget* BrowserPluginLoader::browserView(int64_t browserId) const {
    return browserView_ ? browserView_(browserId) : nullptr;
}

void BrowserPluginLoader::handle(const MethodCall& call, std::unique_ptr<MethodResult> result) {
    if (call.method == "shutdown") {
        result->success(nullptr);
        return;
    }
    if (call.method != "createBrowser") {
        result->notImplemented();
        return;
    }
    try {
        load();
    } catch (const std::exception& error) {
        result->error("unavailable", error.what());
        return;
    }
    // The plugin has the channel now.
    host_.invokeMethod(pluginChannel, call,
                       [result = std::shared_ptr<MethodResult>(std::move(result))](const MethodReply& reply) {
                           answer(reply, *result);
                       });
}

void BrowserPluginLoader::load() {
    if (!library_.load()) throw std::runtime_error("the browser plugin could not be loaded: " + library_.errorString().toStdString());
    const auto registerPlugin =
        reinterpret_cast<CorvalaWebpaneRegisterWithRegistrarFunction>(library_.resolve("CorvalaWebpaneRegisterWithRegistrar"));
    const auto browserView = reinterpret_cast<CorvalaWebpaneBrowserViewFunction>(library_.resolve("CorvalaWebpaneBrowserView"));
    if (!registerPlugin || !browserView) throw std::runtime_error("the browser plugin library lacks its entry points");
    registerPlugin(platform::plugins::toRef(host_), &BrowserPluginLoader::toDebugLog, this);
    browserView_ = browserView;
}

void BrowserPluginLoader::toDebugLog(void* loader, const char* line) {
    static_cast<BrowserPluginLoader*>(loader)->debugLog_(line);
}

}  // namespace webpane
