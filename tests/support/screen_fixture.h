#pragma once

#include <QSize>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/box_store/box_store.h"
#include "app/core/models/session_records.h"
#include "app/session/settings/config_document.h"
#include "app/session/settings/settings.h"
#include "platform/state/scope.h"
#include "tests/app/core/box_store/store_test_support.h"
#include "tests/support/fake_call_control_port.h"
#include "tests/support/fake_settings_ports.h"

namespace corvala::test {

// Makes the process ready for screens, once: brand font, icon and design
// holders, the main window's theme, instant one-shot animations.
void prepareProcessForScreens();

// Shows `content` (taking it over) as the whole of a new top-level window of
// exactly `size`, once the window is on the screen and active; the content's
// focus widget (set before) then has the keyboard focus.
std::unique_ptr<QWidget> mountInWindow(QWidget* content, QSize size);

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

    static std::shared_ptr<AuthorizationData> session(SignedIn who);

    platform::state::Scope& scope() { return *scope_; }
    Settings& settings() { return *settings_; }
    // The boxes "settings", "user_subs" and "auth_data" (unencrypted here).
    store::Box& box(std::string_view name) { return store_.box(name); }
    FakeCallControlPort& port() { return *port_; }

    // mountInWindow, the window kept until the fixture ends; returns it.
    QWidget& mount(QWidget* content, QSize size);
    QWidget* window() { return window_.get(); }

    CallLog calls;
    std::vector<std::string> logLines;

private:
    store::test::TempFolder folder_;
    store::BoxStore store_{folder_.path()};
    std::shared_ptr<FakeEngine> engine_ = std::make_shared<FakeEngine>(calls);
    std::shared_ptr<FakeEnvironment> environment_ = std::make_shared<FakeEnvironment>(calls);
    std::shared_ptr<FakeCallControlPort> port_ = std::make_shared<FakeCallControlPort>(calls);
    std::shared_ptr<Settings> settings_;
    std::unique_ptr<platform::state::Scope> scope_;
    std::unique_ptr<QWidget> window_;
};

}  // namespace corvala::test
