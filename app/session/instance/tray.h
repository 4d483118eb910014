#pragma once

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>
#include <functional>

#include "app/session/instance/tray_menu.h"

namespace corvala {

// The main window's tray icon and its context menu. A left click on the
// icon shows the window; the right click opens the menu.
class Tray : public QObject {
    Q_OBJECT
public:
    explicit Tray(std::function<void(TrayAction)> onAction);

    // Shows the icon.
    void start();
    // Replaces tooltip and menu.
    void apply(const TrayMenu& menu);
    // Takes the icon off the tray.
    void remove();

    // Whether the desktop has a tray to show the icon in.
    static bool isAvailable();
    QMenu& menu() { return menu_; }

private:
    std::function<void(TrayAction)> onAction_;
    QSystemTrayIcon icon_;
    QMenu menu_;
};

}  // namespace corvala
