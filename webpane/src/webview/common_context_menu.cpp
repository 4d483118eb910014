/*
 * Builds a two-entry menu that passes copy and paste to a browser controller, which must outlive
 * the menu because the entries hold it by reference.
 */
#include "webpane/src/webview/common_context_menu.h"

#include "app/icons/svg_gen_image.h"
#include "webpane/src/webview.h"
#include "webpane/src/webview/reported.h"

namespace webpane {

CommonContextMenu::CommonContextMenu(CefWebviewController& controller, QWidget* parent) : QMenu(parent) {
    // The menu deletes itself on closing, so it must be allocated with new.
    setAttribute(Qt::WA_DeleteOnClose);
    addAction(icons::SvgGenImage(QStringLiteral("assets/extra/copy.svg")).icon(), QStringLiteral("Копировать"), this,
              [&controller] { reported(controller.getTextSelectionReport(), "webpane copy"); });
    addAction(icons::SvgGenImage(QStringLiteral("assets/extra/paste.svg")).icon(), QStringLiteral("Вставить"), this,
              [&controller] { reported(controller.paste(), "webpane paste"); });
}

}  // namespace webpane
