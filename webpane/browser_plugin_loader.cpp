#include "webpane/browser_plugin_loader.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <memory>
#include <stdexcept>
#include <utility>

#include "webpane/host/webpane_c_api.h"

// Qt's own setter of the context that every later context shares, as the web
// engine itself declares it.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace webpane {

namespace {

using platform::plugins::MethodCall;
using platform::plugins::MethodReply;
using platform::plugins::MethodResult;

constexpr const char* pluginChannel = "webpane";

QOpenGLContext* shareContext = nullptr;

void dropShareContext() {
    if (QOpenGLContext::globalShareContext() == shareContext) qt_gl_set_global_share_context(nullptr);
    delete shareContext;
    shareContext = nullptr;
}

// The web engine draws without OpenGL (the plugin makes it so: no GPU in a
// page, Qt Quick's software scene graph for the view), but Qt WebEngine 6.4
// still reads the format of the global share context as it starts (for its
// start-up log, which Qt shows by default) and crashes when there is none;
// and it warns at its load that it may lack one. So there is a context,
// never created: no GL driver is loaded, which under a software renderer
// would cost tens of MiB and a dozen threads.
void standInForTheShareContext() {
    if (QOpenGLContext::globalShareContext()) return;
    shareContext = new QOpenGLContext;
    qt_gl_set_global_share_context(shareContext);
    qAddPostRoutine(dropShareContext);
}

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

void leaveOpenGLUnloaded() {
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION")) qputenv("QT_XCB_GL_INTEGRATION", "none");
}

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
    standInForTheShareContext();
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
