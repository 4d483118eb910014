#pragma once

#include <QMenu>

namespace webpane {

class CefWebviewController;
struct MenuIcons;

// The copy and paste menu of a browser view. "Копировать" asks the browser
// for its selected text, which the view then puts on the clipboard;
// "Вставить" pastes the clipboard into the page (a browser that is not ready
// yet does nothing). The captions are fixed, not translated. Choosing an
// item closes the menu, which then deletes itself.
class CommonContextMenu : public QMenu {
    Q_OBJECT

public:
    // The controller outlives the menu.
    CommonContextMenu(CefWebviewController& controller, const MenuIcons& icons, QWidget* parent);
};

}  // namespace webpane
