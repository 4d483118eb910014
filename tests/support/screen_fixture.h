#pragma once

#include <QSize>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/box_store/box_store.h"
#include "app/core/models/session_records.h"
#include "app/session/instance/app_instance.h"
#include "app/session/settings/config_document.h"
#include "app/session/settings/settings.h"
#include "app/session/window/window_state_notifier.h"
#include "app/shell/frame/corvala_screen.h"
#include "platform/state/scope.h"
#include "tests/app/core/box_store/store_test_support.h"
#include "tests/support/fake_call_control_port.h"
#include "tests/support/fake_settings_ports.h"

namespace test_support {

// The sizes users see the screens at. Screen tests and the tour mount every
// screen and panel at one of these, never at a width of their own choosing:
// what is cut off in the real window must be cut off in the test too.
//
// The main window as sign-in sizes it: the column's width, three quarters of
// the screen's height (here a screen of 1080 lines; on one of 768 the window
// is 576 high and the keypad starts folded).
inline constexpr int mainColumnWidth = corvala::WindowStateNotifier::signedInWidth;
inline constexpr QSize mainWindowSize{mainColumnWidth, 810};
inline constexpr QSize mainWindowOnSmallScreenSize{mainColumnWidth, 576};
// The smallest the user can make it.
inline constexpr QSize mainWindowMinimumSize{corvala::WindowStateNotifier::minimumWidth,
                                             corvala::WindowStateNotifier::minimumHeight};
// With the details panel shown: the column is narrower and the panel takes the rest.
inline constexpr QSize mainWindowWithDetailsSize{static_cast<int>(corvala::WindowStateNotifier::detailsWidth),
                                                 mainWindowSize.height()};
inline constexpr int columnBesideDetailsWidth = corvala::CorvalaScreen::columnWidth;
inline constexpr QSize detailsPanelSize{mainWindowWithDetailsSize.width() - columnBesideDetailsWidth,
                                        mainWindowSize.height()};
// The window before sign-in.
inline constexpr QSize loginWindowSize{corvala::AppInstance::startWidth, corvala::AppInstance::startHeight};
// Child windows at the size they open with on a common screen (they only grow on larger ones).
QSize childWindowSize(corvala::WindowType type);

// Makes the process ready for screens, once: brand font, icon and design
// holders, the main window's theme, instant one-shot animations.
void prepareProcessForScreens();

// Shows `content` (taking it over) as the whole of a new top-level window of
// exactly `size`, once the window is on the screen and active; the content's
// focus widget (set before) then has the keyboard focus. Refuses (throws
// std::invalid_argument) a width over the main column's that no window or
// panel has: what fits only there would pass at a width users never see.
std::unique_ptr<QWidget> mountInWindow(QWidget* content, QSize size);
// The same at any size, for the tour's sheets of the design, which are
// documents and not screens.
std::unique_ptr<QWidget> mountSheetInWindow(QWidget* content, QSize size);

// Who is signed in: user 101 of example.test, as a plain user, an operator
// or an operator who is also a supervisor.
enum class SignedIn { user, callOperator, supervisor };

// The world of one screen, shared by the screen tests and the screen tour:
// a fresh scope in the given language with that session signed in, the fake
// call-control port, Settings over temporary boxes with fake engine and
// window (all three journal into `calls`; Settings logs into logLines), a
// temporary "auth_data" box beside its boxes, and the process made ready for
// screens (prepareProcessForScreens). `overrides` are added to the scope's.
// Widgets mounted here are destroyed before the scope.
class ScreenFixture {
public:
    explicit ScreenFixture(SignedIn who = SignedIn::user, const std::string& lang = "en",
                           std::vector<platform::state::Override> overrides = {});
    ~ScreenFixture();
    ScreenFixture(const ScreenFixture&) = delete;
    ScreenFixture& operator=(const ScreenFixture&) = delete;

    static std::shared_ptr<corvala::AuthorizationData> session(SignedIn who);

    platform::state::Scope& scope() { return *scope_; }
    corvala::Settings& settings() { return *settings_; }
    // The boxes "settings", "user_subs" and "auth_data" (unencrypted here).
    store::Box& box(std::string_view name) { return store_.box(name); }
    FakeCallControlPort& port() { return *port_; }

    // mountInWindow, the window kept until the fixture ends; returns it.
    QWidget& mount(QWidget* content, QSize size);
    QWidget* window() { return window_.get(); }

    CallLog calls;
    std::vector<std::string> logLines;

private:
    store::TempFolder folder_;
    store::BoxStore store_{folder_.path()};
    std::shared_ptr<FakeEngine> engine_ = std::make_shared<FakeEngine>(calls);
    std::shared_ptr<FakeEnvironment> environment_ = std::make_shared<FakeEnvironment>(calls);
    std::shared_ptr<FakeCallControlPort> port_ = std::make_shared<FakeCallControlPort>(calls);
    std::shared_ptr<corvala::Settings> settings_;
    std::unique_ptr<platform::state::Scope> scope_;
    std::unique_ptr<QWidget> window_;
};

}  // namespace test_support
