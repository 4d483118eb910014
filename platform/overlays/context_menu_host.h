#pragma once

#include <QMenu>
#include <QPoint>
#include <QPointer>
#include <QWidget>

namespace platform::overlays {

// The place where the right-click menus of the widgets inside it open: it
// lays out its one content widget and keeps at most one menu open. Menus
// open with QMenu::popup, never exec, so no nested event loop runs while
// one is open and the window's timers and state go on.
class ContextMenuHost : public QWidget {
    Q_OBJECT
public:
    // Takes the content over and fills itself with it.
    explicit ContextMenuHost(QWidget* content, QWidget* parent = nullptr);

    // The nearest host around `widget`; null when there is none.
    static ContextMenuHost* of(const QWidget* widget);

    // Closes the menu that is open, takes `menu` over and opens it at the
    // point of the screen; the menu is destroyed once it has closed.
    void popup(QMenu* menu, QPoint globalPos);
    // Closes the open menu, if any.
    void closeOpen();
    QMenu* openMenu() const { return open_; }

private:
    QPointer<QMenu> open_;
};

}  // namespace platform::overlays
