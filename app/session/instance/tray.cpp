/*
 * Drives a system tray icon whose menu is rebuilt from a plain description on each apply(). Clicks
 * on the icon and on menu entries leave through the one callback given at construction, run inside
 * platform::guarded. The icon stays hidden until start().
 */
#include "app/session/instance/tray.h"

#include <QIcon>

#include "platform/core/guarded.h"

namespace corvala {

Tray::Tray(std::function<void(TrayAction)> onAction) : onAction_(std::move(onAction)) {
    icon_.setIcon(QIcon(QStringLiteral(":/assets/ovt/tray/icon.svg")));
    icon_.setContextMenu(&menu_);
    connect(&icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Trigger is the plain click; other reasons, such as the Context request for the menu, are
        // not reported.
        if (reason == QSystemTrayIcon::Trigger) platform::guarded([&] { onAction_(TrayAction::showWindow); });
    });
}

void Tray::start() { icon_.show(); }

void Tray::remove() { icon_.hide(); }

bool Tray::isAvailable() { return QSystemTrayIcon::isSystemTrayAvailable(); }

void Tray::apply(const TrayMenu& menu) {
    icon_.setToolTip(menu.tooltip);
    // clear() deletes the actions the menu owns and their connections with them, so a repeated
    // apply() leaves no stale entries.
    menu_.clear();
    for (const TrayEntry& entry : menu.entries) {
        if (entry.kind == TrayEntry::Kind::separator) {
            menu_.addSeparator();
            continue;
        }
        QAction* action = menu_.addAction(entry.text);
        action->setEnabled(entry.enabled);
        if (!entry.icon.isEmpty()) action->setIcon(QIcon(entry.icon));
        if (entry.kind == TrayEntry::Kind::checkBox) {
            action->setCheckable(true);
            action->setChecked(entry.checked);
        }
        // Separators have already been skipped, so this leaves out entries that are for display.
        if (entry.action == TrayAction::none) continue;
        // Queued: an action may rebuild this menu, which deletes the action
        // that is still emitting.
        connect(
            action, &QAction::triggered, this,
            [this, kind = entry.action] { platform::guarded([&] { onAction_(kind); }); }, Qt::QueuedConnection);
    }
}

}  // namespace corvala

#include "moc_tray.cpp"
