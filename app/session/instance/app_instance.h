#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/core/box_store/box_event.h"
#include "app/core/models/session_records.h"
#include "app/core/storage/app_boxes.h"
#include "app/session/instance/device_info.h"
#include "app/session/instance/package_info.h"
#include "app/session/instance/screen_info.h"
#include "app/session/instance/shutdown_sequence.h"
#include "app/session/instance/tray_menu.h"
#include "app/session/instance/window_config.h"
#include "app/session/instance/window_size.h"
#include "platform/core/error.h"
#include "platform/state/subscription.h"

class QWidget;

namespace l10n {
class CorvalaLocalizations;
}
namespace platform::activity {
class ActivityHook;
}
namespace platform::multiwindow {
class WindowHost;
}
namespace platform::state {
class Scope;
}
namespace store {
class Box;
}  // namespace store

namespace corvala {

class AppBoxes;
class Tray;
class WindowLogging;
class WindowPort;

// The start of the main window ended because the local store could not be
// opened (another copy of the app holds it, a box is unreadable...). what()
// is the line printed before the program ends.
class BoxesLoadError : public platform::Error {
public:
    using platform::Error::Error;
};

// Chat windows open at 400 x 600 and file-transfer windows at 700 x 350, at
// least a fifth (chat) or half (file transfer) of the screen's width and a
// third or a fifth of its height, and 100 pixels narrower or lower than a
// screen they would not fit. Throws for the main window.
WindowSize newWindowDimensions(WindowType windowType, const std::optional<ScreenInfo>& screen);

// The app as one window sees it; every window is a process with its own
// instance, installed once when the window starts. The main window's
// instance also holds the local store, the screen, the package information,
// the window manager and the host of the child windows.
//
// The session, do-not-disturb and the language are the instance's own until
// the window's state scope exists; from followState on the scope's handles
// (instance_handles.h) hold them and the instance mirrors them.
class AppInstance : public QObject {
    Q_OBJECT
public:
    static constexpr double defaultMinWindowHeight = 800;
    static constexpr int startWidth = 360;
    static constexpr int startHeight = 625;

    // The main window's instance: the system's language, signed out, do-not-disturb off.
    static std::unique_ptr<AppInstance> main(AppData appStorage, DeviceInfo deviceInfo, WindowConfig windowConfig);
    // The instance another window wrote (the parent of a window request). Its
    // window configuration is set by initChild.
    static std::unique_ptr<AppInstance> fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;

    ~AppInstance() override;

    // The window's instance; throws std::logic_error before one is installed.
    static AppInstance& current();
    static bool isInstalled();
    // Makes an instance the window's, once per window; it stays so until it is destroyed.
    static void install(AppInstance& instance);

    // The main window's start: storage and boxes, the instance, the logger,
    // screen, window manager and language, each step logged. The window is
    // the top-level widget that the caller keeps for longer than the
    // instance. Throws BoxesLoadError when the boxes cannot be opened.
    static std::unique_ptr<AppInstance> initMain(QWidget& window);
    // A child window's start: installs the instance read from its request
    // for the given window and sets up its logger.
    static void initChild(AppInstance& instance, WindowConfig windowConfig);
    // What every window does at its start: sets up the logger.
    void initCommon();
    // The main window's window manager and the host of its child windows;
    // initMain attaches the real ones. From then on the tray follows dnd
    // and authData.
    void attachMainWindow(std::unique_ptr<WindowPort> window,
                          std::unique_ptr<platform::multiwindow::WindowHost> windowHost);
    // The main window's local store; initMain opens it.
    void attachBoxes(std::unique_ptr<AppBoxes> boxes) { boxes_ = std::move(boxes); }

    const DeviceInfo& deviceInfo() const { return deviceInfo_; }
    const AppData& appStorage() const { return appStorage_; }
    const std::string& configFile() const { return configFile_; }
    double minWindowHeight() const { return minWindowHeight_; }
    // Throws std::logic_error until initMain or initChild set it.
    const WindowConfig& windowConfig() const;

    // From the window's scope on, hands the session, do-not-disturb and the
    // language to its handles, which windowOverrides started from this
    // instance: the getters below mirror them, the setters write them, and the
    // main window's title and tray follow them. Null takes them back; the
    // root view does so before its scope ends.
    void followState(platform::state::Scope* scope);

    // The same record as authorizationDataProvider's, so a token renewal shows here too.
    const std::shared_ptr<AuthorizationData>& authData() const { return authData_; }
    // Every assignment is a new session, also one equal to the current.
    void setAuthData(std::optional<AuthorizationData> authData);
    bool dnd() const { return dnd_; }
    void setDnd(bool dnd);
    const std::string& lang() const { return lang_; }
    void setLang(std::string lang);

    // Main window only; each throws std::logic_error in another window.
    AppBoxes& boxes() const;
    store::Box& settings() const;
    const PackageInfo& packageInfo() const;
    WindowPort& window() const;
    platform::multiwindow::WindowHost& windowHost() const;
    // Absent when the platform reported no screen.
    const std::optional<ScreenInfo>& screen() const { return screen_; }
    // The desktop-wide activity hook; null where the platform has none.
    platform::activity::ActivityHook* activityHook() const { return activityHook_.get(); }
    // Made on first use.
    Tray& tray();

    // Loads the texts of a language, makes it the window's, retitles the
    // window and rebuilds the tray; once the scope is followed, by setting
    // langProvider, whose change does the rest.
    void refreshLang(const std::string& code);
    // The texts of a language, loaded unless this instance's last load was of
    // that language: the main window loads its language before its scope
    // exists, and the scope's textsProvider starts from that load.
    l10n::CorvalaLocalizations loadedTexts(const std::string& code);
    // The texts the window shows: its scope's once followed, else those of
    // this instance's language.
    l10n::CorvalaLocalizations texts();
    // Tooltip and menu of the tray from the current state.
    void rebuildTray();

    // The exit: takes the icon off the tray, hides the window, runs the
    // participants, closes every child window and ends the event loop with
    // exit code 0. A second call while it runs does nothing.
    QCoro::Task<> shutdown();
    ShutdownRegistration addShutdownParticipant(ShutdownParticipant participant);

    // Opens a child window of the given kind with its argument (the JSON text
    // of a chat's state or of a file transfer) and yields its controller once
    // the window has started. Throws for the main kind.
    QCoro::Task<WindowController> createNewInstance(std::string argJson, WindowType windowType);
    // newWindowDimensions on this window's screen, logged.
    WindowSize newWindowDimensions(WindowType windowType) const;
    // From now on a change of the stored "lang" refreshes the language; the
    // main window's start calls it.
    void followStoredLang();

private:
    AppInstance(DeviceInfo deviceInfo, AppData appStorage, double minWindowHeight,
                std::shared_ptr<AuthorizationData> authData, bool dnd, std::string lang);

    void onTrayAction(TrayAction action);
    // The title and the tray of the main window after a change of the values.
    void showValues(const l10n::CorvalaLocalizations& texts);

    DeviceInfo deviceInfo_;
    AppData appStorage_;
    std::string configFile_;
    double minWindowHeight_;
    std::shared_ptr<AuthorizationData> authData_;
    bool dnd_;
    std::string lang_;
    // The language of this instance's last load and its texts.
    std::optional<std::pair<std::string, l10n::CorvalaLocalizations>> loaded_;
    std::optional<WindowConfig> windowConfig_;

    // Destroyed last: everything else may still log while it goes.
    std::unique_ptr<WindowLogging> logging_;
    std::unique_ptr<AppBoxes> boxes_;
    std::optional<PackageInfo> packageInfo_;
    std::optional<ScreenInfo> screen_;
    std::unique_ptr<WindowPort> window_;
    std::unique_ptr<platform::multiwindow::WindowHost> windowHost_;
    std::unique_ptr<platform::activity::ActivityHook> activityHook_;
    std::unique_ptr<Tray> tray_;
    ShutdownSequence shutdownSequence_;
    bool shuttingDown_ = false;
    store::Subscription langWatch_;
    platform::state::Scope* state_ = nullptr;
    // Ends first: its build reaches the window and the tray.
    platform::state::Subscription mirror_;
};

}  // namespace corvala
