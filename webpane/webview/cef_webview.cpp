/*
 * Connects one browser's controller to the window around its page. Signals set the cursor, open or
 * close the menu and fill the clipboard; mouse enter and leave go the other way, as focus and
 * input requests. Calls to the browser run through reported, so nothing here waits for the plugin.
 */
#include "webpane/webview/cef_webview.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QVBoxLayout>
#include <optional>

#include "webpane/webview.h"
#include "webpane/webview/cef_webview_core.h"
#include "webpane/webview/common_context_menu.h"
#include "webpane/webview/reported.h"

namespace webpane {

CefWebview::CefWebview(CefWebviewController& controller, BrowserViews& views, MenuIcons icons, QWidget* parent)
    : QWidget(parent),
      controller_(controller),
      core_(new CefWebviewCore(controller, views, this)),
      icons_(std::move(icons)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(core_);
    setFocusPolicy(Qt::StrongFocus);
    // Focus passes on to the core, which passes it to the embedded page, so setFocus on the view
    // reaches the page's widget.
    setFocusProxy(core_);

    connect(&controller_, &CefWebviewController::cursorChanged, this,
            [this](Qt::CursorShape shape) { setCursor(shape); });
    connect(&controller_, &CefWebviewController::textSelection, this, [](const std::string& text) {
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    });
    connect(&controller_, &CefWebviewController::showContextMenu, this, [this](bool show) {
        if (show) {
            openMenu(QCursor::pos());
        } else if (menu_) {
            menu_->close();
        }
    });
    // The callback is kept by the controller, which outlives the view, so it holds a QPointer and
    // yields nothing once the core is gone or hidden. A core whose corner lies 8 right and 40 down
    // in its window gives (8, 40).
    controller_.setViewOrigin([core = QPointer<CefWebviewCore>(core_)]() -> std::optional<QPointF> {
        if (!core || !core->isVisible()) return std::nullopt;
        return QPointF(core->mapTo(core->window(), QPoint()));
    });
    reported(controller_.setHidden(false), "webpane setHidden");
}

CefWebview::~CefWebview() {
    if (menu_) menu_->close();
    controller_.setViewOrigin(nullptr);
    reported(controller_.setHidden(true), "webpane setHidden");
    controller_.focusAndRedirectSystemEvents(false);
}

void CefWebview::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    // A repeated enter without a leave sends nothing, as current_ is still set.
    if (!current_) setThisBrowserAsCurrent(true);
}

void CefWebview::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    setThisBrowserAsCurrent(false);
}

void CefWebview::contextMenuEvent(QContextMenuEvent* event) {
    openMenu(event->globalPos());
}

void CefWebview::setThisBrowserAsCurrent(bool on) {
    if (on) {
        setFocus(Qt::MouseFocusReason);
    } else {
        clearFocus();
    }
    controller_.focusAndRedirectSystemEvents(on);
    current_ = on;
}

void CefWebview::openMenu(const QPoint& globalPosition) {
    // Closing deletes the old menu, and the QPointer turns null by itself when a menu has gone.
    if (menu_) menu_->close();
    menu_ = new CommonContextMenu(controller_, icons_, this);
    menu_->popup(globalPosition);
}

}  // namespace webpane

#include "moc_cef_webview.cpp"
