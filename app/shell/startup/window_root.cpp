/*
 * Prepares what a window runs on: the overrides for its state scope, the sink for uncaught errors,
 * the start line in the log, and the root view. The scope is made from the result of
 * windowOverrides before CorvalaMaterialTheme takes it. The root view sets the design, builds its
 * page or router, fills the window and publishes the scope before it opens the first route; its
 * destructor takes the publication back. The settings reach the window's loading overlay through
 * MainWindowEnvironment.
 */
#include "app/shell/startup/window_root.h"

#include <QApplication>
#include <QVBoxLayout>

#include "app/core/logging/app_log.h"
#include "app/features/home/screens/call_control_intent.h"
#include "app/hub/hub_settings_environment.h"
#include "app/hub/main_window_hub.h"
#include "app/services/sip/main_window_sip.h"
#include "app/session/instance/app_instance.h"
#include "app/session/instance/global_ref.h"
#include "app/session/instance/instance_handles.h"
#include "app/session/settings/settings_provider.h"
#include "app/shell/frame/routes.h"
#include "app/shell/startup/call_keys.h"
#include "app/shell/startup/qt_translations.h"
#include "app/shell/startup/window_overlays.h"
#include "app/ui/icons/icon_storage.h"
#include "app/ui/styles/brand_theme.h"
#include "app/ui/styles/design.h"
#include "platform/core/guarded.h"
#include "platform/core/log_mask.h"
#include "platform/overlays/loading_overlay.h"
#include "platform/router/router.h"

namespace corvala {
namespace {

// The main window's settings environment: the hub's part, and the wait on
// the window's loading overlay.
class MainWindowEnvironment final : public HubSettingsEnvironment {
public:
    MainWindowEnvironment(platform::state::Ref& ref, QWidget& window)
        : HubSettingsEnvironment(ref), ref_(ref), window_(window) {}

    // The text is looked up at each call, so it is in the language current at that moment. Both
    // methods get the overlay from install, so no pointer to it is kept here.
    void showTransportChangeOverlay() override {
        platform::overlays::LoadingOverlay::install(window_).show(
            ref_.read(textsProvider).changingTransportPleaseWait());
    }
    void closeWaitOverlay() override { platform::overlays::LoadingOverlay::install(window_).dismiss(); }

private:
    platform::state::Ref& ref_;
    QWidget& window_;
};

}  // namespace

// The first three entries take the values the instance has at this call. The texts entry watches
// langProvider instead, so a later change of language gives new texts.
std::vector<platform::state::Override> windowOverrides(AppInstance& instance, QWidget& window) {
    std::vector<platform::state::Override> overrides = {
        authorizationDataProvider.overrideWithValue(instance.authData()),
        dndProvider.overrideWithValue(instance.dnd()),
        langProvider.overrideWithValue(instance.lang()),
        textsProvider.overrideWith(
            [&instance](platform::state::Ref& ref) { return instance.loadedTexts(ref.watch(langProvider)); })};
    if (instance.windowConfig().windowType == WindowType::main) {
        overrides.push_back(settingsProvider.overrideWith([&instance, &window](platform::state::Ref& ref) {
            return mainWindowSettings(ref, instance.boxes(), sipEngineSettings(ref),
                                      std::make_shared<MainWindowEnvironment>(ref, window));
        }));
        overrides.push_back(sipControllerProvider.overrideWith(
            [&instance](platform::state::Ref& ref) { return mainWindowSipController(ref, instance); }));
        // Kept in a local so that begin and end below belong to the same list; two calls would
        // give iterators into two different ones.
        const auto hub = mainWindowHubOverrides(instance);
        overrides.insert(overrides.end(), hub.begin(), hub.end());
    }
    return overrides;
}

ErrorHooks::ErrorHooks() {
    platform::setErrorSink([](std::string_view message) { logging::appLog().error(std::string(message)); });
}

ErrorHooks::~ErrorHooks() { platform::setErrorSink(nullptr); }

void logWindowStart(WindowType windowType, const std::vector<std::string>& arguments) {
    std::string list = "[";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) list += ", ";
        list += platform::maskJsonText(arguments[i]);
    }
    logging::appLog().debug("init is successfull for " + platform::enumText(windowType) + ", args: " + list + "]");
}

CorvalaMaterialTheme::CorvalaMaterialTheme(platform::state::Scope& scope, QWidget* page, QWidget& window)
    : QWidget(&window), scope_(scope), instance_(AppInstance::current()) {
    icons::IconStorage::setDesign();
    styles::DesignStorage::setDesign();
    const bool mainWindow = instance_.windowConfig().windowType == WindowType::main;
    if (mainWindow) {
        styles::applyBrandTheme(*qApp);
        router_ = new platform::router::Router(getRoutes(scope_), this);
        page = router_;
    } else {
        styles::applyBrandFont();
    }
    new QtTranslations(scope_, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (page) layout->addWidget(page);
    auto* windowLayout = new QVBoxLayout(&window);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->addWidget(this);
    // Published before the first route is opened, so that code run by go already finds the scope
    // and an instance that follows it.
    setGlobalRef(&scope_);
    instance_.followState(&scope_);
    if (router_) router_->go("/login");
    installWindowOverlays(window);
}

// The base class deletes the router and its screens after this body, so their destructors run when
// the instance no longer follows the scope.
CorvalaMaterialTheme::~CorvalaMaterialTheme() {
    instance_.followState(nullptr);
    // A root view made later may have published its own scope by now; that one must stay.
    if (globalRef() == &scope_) setGlobalRef(nullptr);
}

bool CorvalaMaterialTheme::event(QEvent* event) {
    if (router_ && event->type() == CallControlIntent::eventType()) {
        event->accept();
        const bool answer = static_cast<CallControlIntent*>(event)->answer();
        // Qt does not support exceptions that leave an event handler, hence the guard; the event
        // counts as handled whatever the outcome.
        platform::guarded([&] { performCallControl(scope_, answer); }, "CallControlIntent");
        return true;
    }
    return QWidget::event(event);
}

}  // namespace corvala

#include "moc_window_root.cpp"
