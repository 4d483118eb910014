#pragma once

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace webpane {

class BrowserViews;
class CefWebviewController;

// The page inside a browser view: the plugin's widget for the browser,
// embedded as soon as the browser is ready and filling this widget. After
// each layout that moved or resized it, it reports its size (unless empty)
// and its position in the window to the browser, once the browser is ready.
class CefWebviewCore : public QWidget {
    Q_OBJECT

public:
    // The controller and the views outlive this widget.
    CefWebviewCore(CefWebviewController& controller, BrowserViews& views, QWidget* parent = nullptr);
    // Gives the page's widget back to the plugin, which owns it.
    ~CefWebviewCore() override;

    // The embedded page widget; null until the browser is ready.
    QWidget* page() const { return page_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void embed();
    void reportLayout();

    CefWebviewController& controller_;
    BrowserViews& views_;
    QVBoxLayout* layout_;
    QPointer<QWidget> page_;
    // Where the last report placed it, in the window.
    QRect reported_;
};

}  // namespace webpane
