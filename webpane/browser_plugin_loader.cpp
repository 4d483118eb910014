#include "webpane/browser_plugin_loader.h"

#include <QGuiApplication>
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

// The web engine draws with OpenGL contexts that share with one the
// application holds. Made here rather than by the application at its start
// (Qt::AA_ShareOpenGLContexts), so that a window that never shows a page pays
// nothing for it: under a software renderer a context costs tens of MiB and a
// dozen threads. The engine, loaded after this, finds the context and uses it.
void shareOpenGLContexts() {
    if (QOpenGLContext::globalShareContext()) return;
    shareContext = new QOpenGLContext;
    shareContext->setFormat(QSurfaceFormat::defaultFormat());
    shareContext->create();
    qt_gl_set_global_share_context(shareContext);
    // Widgets that draw with OpenGL look for the attribute.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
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
    shareOpenGLContexts();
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
