#pragma once

#include <QIcon>
#include <QPointer>
#include <QWidget>

namespace webpane {

class BrowserViews;
class CefWebviewController;
class CefWebviewCore;
class CommonContextMenu;

// The pictures of the copy and paste menu's items; the app gives its own.
struct MenuIcons {
    QIcon copy;
    QIcon paste;
};

// One browser inside the app's window: its page, embedded, and around it
// what connects the browser to the window. While the mouse is over the view
// the browser is current and has the keyboard focus; a right click, or the
// browser's own request, opens the copy and paste menu; the text the
// browser reports as selected goes to the clipboard; the mouse cursor is
// the one the page asks for. Creating the view shows its browser; removing
// it hides the browser and gives up its input, and the page keeps running.
class CefWebview : public QWidget {
    Q_OBJECT

public:
    // The controller and the views outlive the view.
    CefWebview(CefWebviewController& controller, BrowserViews& views, MenuIcons icons = {},
               QWidget* parent = nullptr);
    ~CefWebview() override;

    bool isCurrent() const { return current_; }
    CefWebviewCore& core() const { return *core_; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void setThisBrowserAsCurrent(bool on);
    void openMenu(const QPoint& globalPosition);

    CefWebviewController& controller_;
    CefWebviewCore* core_;
    MenuIcons icons_;
    QPointer<CommonContextMenu> menu_;
    bool current_ = false;
};

}  // namespace webpane
