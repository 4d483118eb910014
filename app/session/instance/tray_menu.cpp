/*
 * Builds the tray menu as plain data from the texts and the session state, without touching a
 * widget, so that two results can be compared with ==.
 */
#include "app/session/instance/tray_menu.h"


namespace corvala {

TrayMenu trayMenuFor(const l10n::CorvalaLocalizations& texts, const std::optional<AuthorizationData>& authData,
                     bool dnd, bool showWindowEntry) {
    using Kind = TrayEntry::Kind;
    TrayMenu menu{.tooltip = texts.appName(), .entries = {}};
    // Signed out, or as an operator, the menu has three entries: show or hide, separator, exit.
    // Any other user gets two more in front, five in all.
    if (authData && !authData->isOperator) {
        menu.entries.push_back({.kind = Kind::label,
                                .text = QString::fromStdString(authData->userName),
                                .enabled = false,
                                .icon = QStringLiteral(":/assets/ovt/x16x16/main_menu_user.svg")});
        // The box shows the dnd value passed in; a click reports toggleDnd and changes nothing in
        // this data.
        menu.entries.push_back(
            {.kind = Kind::checkBox, .text = texts.dndDoNotDisturb(), .checked = dnd, .action = TrayAction::toggleDnd});
    }
    menu.entries.push_back(showWindowEntry
                               ? TrayEntry{.text = texts.trayShow(), .action = TrayAction::showWindow}
                               : TrayEntry{.text = texts.trayHide(), .action = TrayAction::minimizeWindow});
    menu.entries.push_back({.kind = Kind::separator});
    menu.entries.push_back({.text = texts.trayExit(), .action = TrayAction::exit});
    return menu;
}

}  // namespace corvala
