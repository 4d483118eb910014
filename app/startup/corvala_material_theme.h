#pragma once

#include <QWidget>

namespace platform::state {
class Scope;
}

namespace corvala {

// The root view of every window, filling its top-level window: it holds the
// window's state scope (published as globalRef while it lives) and shows the
// given page, or the main window's screens when there is none. It follows
// the window's language.
class CorvalaMaterialTheme : public QWidget {
    Q_OBJECT
public:
    CorvalaMaterialTheme(platform::state::Scope& scope, QWidget* page, QWidget& window);
    ~CorvalaMaterialTheme() override;

private:
    void build();

    platform::state::Scope& scope_;
};

}  // namespace corvala
