/*
 * Holds what one window of the app runs on (folders, device data, session, language,
 * do-not-disturb flag) and drives its start and its end. The main window is built by initMain,
 * which opens the storage, then adds logging, screen data, the window and the tray in that order.
 * Child windows receive the same data as JSON: toJson writes it, fromJson rebuilds the instance
 * and initChild installs it. Once a state scope is present, the setters write to its handles;
 * until then they change the fields and redraw the tray themselves. Exit goes through shutdown(),
 * which ends the event loop last.
 */
#include "app/session/instance/app_instance.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <algorithm>
#include <stdexcept>

#include "app/core/l10n/corvala_localizations.h"
#include "app/core/logging/app_log.h"
#include "app/core/models/record_forms.h"
#include "app/core/storage/app_boxes.h"
#include "app/session/instance/global_ref.h"
#include "app/session/instance/instance_handles.h"
#include "app/session/instance/new_engine_request.h"
#include "app/session/instance/stored_settings.h"
#include "app/session/instance/tray.h"
#include "app/session/instance/widget_window_port.h"
#include "app/session/instance/window_logging.h"
#include "platform/activity/activity_hook.h"
#include "platform/core/guarded.h"
#include "platform/multiwindow/window_host.h"
#include "platform/state/scope.h"

namespace corvala {
namespace {

using logging::appLog;

// Not owned: the instance belongs to whoever holds its unique_ptr, and its destructor clears this
// pointer.
AppInstance* installed = nullptr;

// "ru_RU" gives "ru"; a name without "_" is taken whole.
std::string systemLanguage() {
    const QString name = QLocale::system().name();
    return name.section(u'_', 0, 0).toStdString();
}

// Turns access to a part that was not attached into an exception naming the accessor, in place of
// a null dereference.
template <typename T>
T& mainOnly(const std::unique_ptr<T>& part, const char* name) {
    if (!part) throw std::logic_error(std::string("AppInstance::") + name + " exists in the main window only");
    return *part;
}

std::optional<ScreenInfo> currentScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return std::nullopt;
    // Qt gives the geometry in device-independent pixels; multiplying by the ratio gives physical
    // ones. A screen of 1920 x 1080 at ratio 1.5 is stored as 2880 x 1620.
    const double scale = screen->devicePixelRatio();
    return ScreenInfo{.frameWidth = screen->geometry().width() * scale,
                      .frameHeight = screen->geometry().height() * scale,
                      .scaleFactor = scale};
}

}  // namespace

// Each side is the larger of a base size and a fraction of the screen. A chat window on a 3840 x
// 2160 screen gets 768 x 720 (3840 / 5 and 2160 / 3); on 1920 x 1080 it keeps 400 x 600, because
// 384 and 360 are below the base. Without screen data the base sizes are used as they are.
WindowSize newWindowDimensions(WindowType windowType, const std::optional<ScreenInfo>& screen) {
    struct Rule {
        double width, height, widthDivisor, heightDivisor;
    };
    Rule rule{};
    switch (windowType) {
        case WindowType::main:
            throw std::invalid_argument("cannot not create main window from main window");
        case WindowType::chat:
            rule = {400, 600, 5, 3};
            break;
        case WindowType::fileTransfer:
            rule = {700, 350, 2, 5};
            break;
    }
    if (!screen) return {rule.width, rule.height};
    const auto fit = [](double base, double screenSide, double divisor) {
        double side = std::max(base, screenSide / divisor);
        // Applies when the base itself is larger than the screen: a 600 high chat on a screen 560
        // high becomes 460.
        return side > screenSide ? screenSide - 100 : side;
    };
    return {fit(rule.width, screen->frameWidth, rule.widthDivisor),
            fit(rule.height, screen->frameHeight, rule.heightDivisor)};
}

// The config path is built from the member, since the parameter has been moved from by then; this
// needs appStorage_ to be declared before configFile_ in the class.
AppInstance::AppInstance(DeviceInfo deviceInfo, AppData appStorage, double minWindowHeight,
                         std::shared_ptr<AuthorizationData> authData, bool dnd, std::string lang)
    : deviceInfo_(std::move(deviceInfo)),
      appStorage_(std::move(appStorage)),
      configFile_((appStorage_.appData / "config.yaml").string()),
      minWindowHeight_(minWindowHeight),
      authData_(std::move(authData)),
      dnd_(dnd),
      lang_(std::move(lang)) {}

AppInstance::~AppInstance() {
    // An instance that was never installed must not clear the pointer to the one that is.
    if (installed == this) installed = nullptr;
}

// Starts signed out, with do-not-disturb off and the system language; initMain later replaces the
// language with a stored one and the minimum height with one from the screen.
std::unique_ptr<AppInstance> AppInstance::main(AppData appStorage, DeviceInfo deviceInfo, WindowConfig windowConfig) {
    std::unique_ptr<AppInstance> instance(new AppInstance(std::move(deviceInfo), std::move(appStorage),
                                                          defaultMinWindowHeight, nullptr, false,
                                                          systemLanguage()));
    instance->windowConfig_ = windowConfig;
    return instance;
}

// This window's own config is written as "parentWindowConfig", because the reader of the JSON is a
// window opened from this one. The session is written as null while signed out.
Json AppInstance::toJson() const {
    return {{"deviceInfo", deviceInfo_.toJson()},
            {"appStorage", appStorage_.toJson()},
            {"configFile", configFile_},
            {"minWindowHeight", minWindowHeight_},
            {"authData", authData_ ? authData_->toJson() : Json(nullptr)},
            {"dnd", dnd_},
            {"lang", lang_},
            {"parentWindowConfig", windowConfig_ ? windowConfig_->toJson() : Json(nullptr)}};
}

// Throws when the height or the storage is missing or of the wrong kind. A missing or null session
// means signed out. The result has no window config until initChild gives it one.
std::unique_ptr<AppInstance> AppInstance::fromJson(const Json& json) {
    const JsonFields fields(json, "AppInstance");
    const auto& height = json.find("minWindowHeight");
    if (height == json.end() || !height->is_number()) {
        throw RecordJsonError("AppInstance", "minWindowHeight", "must be a number");
    }
    const auto& storage = json.find("appStorage");
    if (storage == json.end() || !storage->is_object()) {
        throw RecordJsonError("AppInstance", "appStorage", "must be an object");
    }
    std::shared_ptr<AuthorizationData> authData;
    if (const auto found = json.find("authData"); found != json.end() && !found->is_null()) {
        authData = std::make_shared<AuthorizationData>(AuthorizationData::fromJson(*found));
    }
    if (const auto parent = json.find("parentWindowConfig"); parent != json.end() && !parent->is_null()) {
        WindowConfig::fromJson(*parent);  // checked, not kept: the child gets its own
    }
    std::unique_ptr<AppInstance> instance(
        new AppInstance(fields.record<DeviceInfo>("deviceInfo"), AppData::fromJson(*storage), height->get<double>(),
                        std::move(authData), fields.flag("dnd"), fields.text("lang")));
    // Overrides the path the constructor derived, so the child uses exactly the file its parent
    // named.
    instance->configFile_ = fields.text("configFile");
    return instance;
}

AppInstance& AppInstance::current() {
    if (!installed) throw std::logic_error("no AppInstance is installed in this window");
    return *installed;
}

bool AppInstance::isInstalled() { return installed != nullptr; }

// One instance at a time; a second install throws and leaves the first in place.
void AppInstance::install(AppInstance& instance) {
    if (installed) throw std::logic_error("this window already has its AppInstance");
    installed = &instance;
}

// The order of steps matters: boxes are opened before an instance exists, so their failure leaves
// nothing installed, and the window is attached before the tray, which refuses to exist without
// it. If a later step throws, the instance's destructor takes it out of the installed pointer
// again.
std::unique_ptr<AppInstance> AppInstance::initMain(QWidget& window) {
    const AppData folders = AppData::init();
    std::unique_ptr<AppBoxes> boxes;
    try {
        boxes = AppBoxes::open(folders);
    } catch (const std::exception& error) {
        throw BoxesLoadError(std::string("error while loading boxes: ") + error.what());
    }

    auto instance = main(folders, DeviceInfo{}, WindowConfig{WindowType::main, WindowController{0}});
    instance->attachBoxes(std::move(boxes));
    install(*instance);
    // Sets up the logger from the instance; the log lines of this start come after it.
    instance->initCommon();
    appLog().error("initialized storage, common and instance");

    instance->packageInfo_ = PackageInfo::ofThisBuild();
    appLog().error("version is " + instance->packageInfo_->version);

    instance->screen_ = currentScreen();
    appLog().error("initialized screen");

    instance->activityHook_ = platform::activity::platformActivityHook();
    if (!instance->activityHook_) {
        appLog().error("No listener backend for this platform");
    } else if (!instance->activityHook_->initialize()) {
        appLog().error("Failed to initialize listener backend");
        // A hook that did not initialize is dropped, so a non-null hook is one whose initialize()
        // succeeded.
        instance->activityHook_.reset();
    }
    appLog().error("initialized listener");

    if (instance->screen_) {
        const ScreenInfo& screen = *instance->screen_;
        appLog().error("client screen is " + realText(screen.frameWidth) + " x " + realText(screen.frameHeight) +
                       " (scale factor " + realText(screen.scaleFactor));
        // Replaces the default height, and reaches child windows through toJson.
        instance->minWindowHeight_ = screen.minWindowHeight();
    }

    instance->attachMainWindow(std::make_unique<WidgetWindowPort>(window),
                               std::make_unique<platform::multiwindow::WindowHost>());
    WindowPort& port = instance->window();
    // Sized before it is centered, as the centered position depends on the size, and shown only
    // after both.
    port.setSize(startWidth, startHeight);
    port.center();
    port.show();
    port.focus();
    appLog().error("initialized window manager");

    // Read first, so that the tray's first texts are in the window's language.
    if (auto stored = storedLang(instance->settings())) instance->lang_ = std::move(*stored);
    instance->tray().start();
    appLog().error("initialized tray");
    instance->rebuildTray();
    appLog().error("tray rebuiled");

    // Sets the window title as well, which the tray rebuild above did not touch, and builds the
    // tray menu once more.
    instance->refreshLang(instance->lang_);
    appLog().error("lang set to " + instance->lang_);

    instance->followStoredLang();
    return instance;
}

// Attaches neither boxes nor window, so the accessors guarded by mainOnly throw in an instance set
// up this way alone.
void AppInstance::initChild(AppInstance& instance, WindowConfig windowConfig) {
    install(instance);
    instance.windowConfig_ = windowConfig;
    instance.initCommon();
}

void AppInstance::initCommon() { logging_ = initLogger(*this); }

void AppInstance::attachMainWindow(std::unique_ptr<WindowPort> window,
                                   std::unique_ptr<platform::multiwindow::WindowHost> windowHost) {
    window_ = std::move(window);
    windowHost_ = std::move(windowHost);
}

void AppInstance::followStoredLang() {
    // The callback uses this instance, so the watch is kept in a member. Only changes of the
    // "lang" key are asked for; if no language is stored after a change, the current one stays.
    langWatch_ = settings().watch(
        [this](const store::BoxEvent&) {
            platform::guarded([this] {
                if (auto stored = storedLang(settings())) refreshLang(*stored);
            });
        },
        {"lang"});
}

const WindowConfig& AppInstance::windowConfig() const {
    if (!windowConfig_) throw std::logic_error("the AppInstance has no window yet");
    return *windowConfig_;
}

// An empty argument signs out. With a state scope the session goes to its handle and the field is
// not touched here.
void AppInstance::setAuthData(std::optional<AuthorizationData> authData) {
    auto session = authData ? std::make_shared<AuthorizationData>(std::move(*authData)) : nullptr;
    if (state_) {
        state_->set(authorizationDataProvider, std::move(session));
        return;
    }
    authData_ = std::move(session);
    // A child has no window port, and rebuildTray would throw there.
    if (window_) rebuildTray();
}

void AppInstance::setDnd(bool dnd) {
    if (state_) {
        state_->set(dndProvider, dnd);
        return;
    }
    // An unchanged flag costs no tray rebuild.
    if (dnd_ == dnd) return;
    dnd_ = dnd;
    if (window_) rebuildTray();
}

// Without a state scope this only stores the code; refreshLang is the call that also updates the
// title and the tray.
void AppInstance::setLang(std::string lang) {
    if (state_) {
        state_->set(langProvider, std::move(lang));
        return;
    }
    lang_ = std::move(lang);
}

AppBoxes& AppInstance::boxes() const { return mainOnly(boxes_, "boxes"); }

store::Box& AppInstance::settings() const { return boxes().settings(); }

const PackageInfo& AppInstance::packageInfo() const {
    if (!packageInfo_) throw std::logic_error("AppInstance::packageInfo exists in the main window only");
    return *packageInfo_;
}

WindowPort& AppInstance::window() const { return mainOnly(window_, "window"); }

platform::multiwindow::WindowHost& AppInstance::windowHost() const { return mainOnly(windowHost_, "windowHost"); }

void AppInstance::refreshLang(const std::string& code) {
    if (state_) {
        setLang(code);
        return;
    }
    // Loaded before lang_ changes, so a failed load leaves the old language in force. lang_ must
    // in turn be set before showValues, whose tray rebuild looks the texts up by lang_.
    const auto texts = loadedTexts(code);
    lang_ = code;
    showValues(texts);
}

// Keeps the texts of the last language asked for, so repeated tray rebuilds in one language load
// them once.
l10n::CorvalaLocalizations AppInstance::loadedTexts(const std::string& code) {
    if (!loaded_ || loaded_->first != code) {
        loaded_.emplace(code, l10n::CorvalaLocalizations::load(QString::fromStdString(code)));
    }
    return loaded_->second;
}

l10n::CorvalaLocalizations AppInstance::texts() { return state_ ? state_->read(textsProvider) : loadedTexts(lang_); }

void AppInstance::showValues(const l10n::CorvalaLocalizations& texts) {
    window().setTitle(texts.appName());
    rebuildTray();
}

Tray& AppInstance::tray() {
    // Called for its check alone: without a window it throws before a tray is made.
    mainOnly(window_, "tray");
    // Made on first use; its actions come back to this instance through the callback.
    if (!tray_) tray_ = std::make_unique<Tray>([this](TrayAction action) { onTrayAction(action); });
    return *tray_;
}

void AppInstance::rebuildTray() {
    // The menu depends on whether the window is minimized or hidden, and this is sampled now, so
    // the menu is only as current as the last rebuild.
    const bool showWindowEntry = window().isMinimized() || !window().isVisible();
    tray().apply(trayMenuFor(texts(), authData_ ? std::optional(*authData_) : std::nullopt, dnd_, showWindowEntry));
}

void AppInstance::onTrayAction(TrayAction action) {
    switch (action) {
        case TrayAction::toggleDnd:
            setDnd(!dnd_);
            break;
        case TrayAction::showWindow:
            window().show();
            break;
        case TrayAction::minimizeWindow:
            window().minimize();
            break;
        case TrayAction::exit:
            shutdown();  // runs on by itself
            break;
        case TrayAction::none:
            break;
    }
}

ShutdownRegistration AppInstance::addShutdownParticipant(ShutdownParticipant participant) {
    return shutdownSequence_.add(std::move(participant));
}

// Runs in order: tray and window vanish first, then the registered participants finish, then the
// child windows close, and the event loop ends last because the awaits before it need it running.
QCoro::Task<> AppInstance::shutdown() {
    if (shuttingDown_) co_return;
    // Set before the first suspension, so a second exit request during the wait returns at once.
    shuttingDown_ = true;
    platform::guarded([this] {
        // Tests the member directly, since tray() would create a tray just to remove it.
        if (tray_) tray_->remove();
        window().hide();
    });
    co_await shutdownSequence_.run(globalRef() != nullptr);
    try {
        // A failure here is logged and the exit goes on, so a child window that fails to close
        // cannot keep the app running.
        co_await windowHost().closeAll();
    } catch (...) {
        appLog().error("exit: closing the child windows failed: " +
                       platform::describeException(std::current_exception()));
    }
    QCoreApplication::exit(0);
}

// The request text is made from this instance before the first await, so the new window gets the
// session, language and flags as they are at the call. Needs the window host, which initMain
// attaches.
QCoro::Task<WindowController> AppInstance::createNewInstance(std::string argJson, WindowType windowType) {
    std::string request = NewEngineRequest::toText(argJson, *this, windowType);
    std::string kind(platform::enumName(windowType));
    auto creating = windowHost().createWindow(std::move(kind), std::move(request));
    const int windowId = co_await std::move(creating);
    co_return WindowController{windowId};
}

WindowSize AppInstance::newWindowDimensions(WindowType windowType) const {
    // Uses the screen measured at start, so a display changed since then is not taken into
    // account.
    const WindowSize size = corvala::newWindowDimensions(windowType, screen_);
    appLog().debug("opening " + std::string(platform::enumName(windowType)) + " window in " + realText(size.width) +
                   " x " + realText(size.height));
    return size;
}

}  // namespace corvala

#include "moc_app_instance.cpp"
