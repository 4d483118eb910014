#pragma once

#include <QWidget>

#include <string>
#include <vector>

#include "app/session/instance/window_type.h"
#include "platform/state/handle.h"

namespace platform::state {
class Scope;
}
namespace platform::router {
class Router;
}

// What every window stands on: its state scope's overrides, its error hooks
// and start line, and its root view.

namespace corvala {

class AppInstance;

// What a window's state scope starts from instead of the handles' own
// defaults: the session, do-not-disturb and the language are the instance's,
// so a child window starts signed in, and in the language of, the window that
// opened it. The texts come through the instance, so the language the main
// window loaded at its start is not loaded again. The main window's settings
// and SIP controller stand on the instance's boxes, so the instance must
// outlive the scope; its settings wait on the loading overlay of `window`
// (the scope's top-level window), which must outlive the scope too.
std::vector<platform::state::Override> windowOverrides(AppInstance& instance, QWidget& window);

// While it lives, errors that nobody caught (thrown from slots, event
// handlers or behind std::terminate) go to appLog at error level instead of
// standard error.
class ErrorHooks {
public:
    ErrorHooks();
    ~ErrorHooks();
    ErrorHooks(const ErrorHooks&) = delete;
    ErrorHooks& operator=(const ErrorHooks&) = delete;
};

// "init is successfull for WindowType.chat, args: [...]" with secrets in
// the arguments masked, at debug level.
void logWindowStart(WindowType windowType, const std::vector<std::string>& arguments);

// The root view of every window, filling its top-level window: it holds the
// window's state scope (published as globalRef while it lives) and shows the
// given page, or in the main window the router over getRoutes, started at
// "/login", in the brand theme. Other windows keep Qt's default look. Qt's own
// texts follow the window's language; a change of language retranslates the
// screens where they stand (each watches textsProvider) and rebuilds
// nothing, so typed text and open panels stay. While it lives the window's
// instance follows the scope's handles.
class CorvalaMaterialTheme : public QWidget {
    Q_OBJECT
public:
    CorvalaMaterialTheme(platform::state::Scope& scope, QWidget* page, QWidget& window);
    ~CorvalaMaterialTheme() override;

    // The main window's; null in other windows.
    platform::router::Router* router() const { return router_; }

protected:
    // The main window acts on the call-control requests of its pages.
    bool event(QEvent* event) override;

private:
    platform::state::Scope& scope_;
    AppInstance& instance_;
    platform::router::Router* router_ = nullptr;
};

}  // namespace corvala
