#pragma once

#include <QWidget>

namespace platform::state {
class Scope;
}

namespace corvala {

class AppInstance;

// The root view of every window, filling its top-level window: it holds the
// window's state scope (published as globalRef while it lives) and shows the
// given page, or the main window's screens when there is none. While it
// lives the window's instance follows the scope's handles.
class CorvalaMaterialTheme : public QWidget {
    Q_OBJECT
public:
    CorvalaMaterialTheme(platform::state::Scope& scope, QWidget* page, QWidget& window);
    ~CorvalaMaterialTheme() override;

private:
    platform::state::Scope& scope_;
    AppInstance& instance_;
};

}  // namespace corvala
