/*
 * Builds a menu whose items only start controller calls; copied text comes back later through the
 * controller's textSelection signal.
 */
#include "webpane/webview/common_context_menu.h"

#include "webpane/webview.h"
#include "webpane/webview/cef_webview.h"
#include "webpane/webview/reported.h"

namespace webpane {

CommonContextMenu::CommonContextMenu(CefWebviewController& controller, const MenuIcons& icons, QWidget* parent)
    : QMenu(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    // The actions capture the controller, not the menu, so a call may finish after the menu has
    // deleted itself.
    addAction(icons.copy, QStringLiteral("Копировать"), this,
              [&controller] { reported(controller.getTextSelectionReport(), "webpane copy"); });
    addAction(icons.paste, QStringLiteral("Вставить"), this,
              [&controller] { reported(controller.paste(), "webpane paste"); });
}

}  // namespace webpane

#include "moc_common_context_menu.cpp"
