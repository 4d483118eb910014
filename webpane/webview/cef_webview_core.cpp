/*
 * Embeds the plugin's page widget and reports this widget's place to the browser. Readiness gates
 * both: embed acts on it at once or on readyChanged, while each report waits in its own coroutine.
 */
#include "webpane/webview/cef_webview_core.h"

#include <QPointer>
#include <QVBoxLayout>

#include "webpane/webview.h"
#include "webpane/webview/browser_views.h"
#include "webpane/webview/reported.h"

namespace webpane {

namespace {

// Size and origin are copies because the wait may outlast the caller. The controller may also go
// during the wait, hence the QPointer check. A size of 0 by 300 is left out, but the offset still
// goes.
QCoro::Task<> sendWhenReady(CefWebviewController& controller, QSize size, QPoint origin) {
    const QPointer<CefWebviewController> alive(&controller);
    co_await controller.ready();
    if (!alive) co_return;
    if (size.width() != 0 && size.height() != 0) reported(controller._setSize(QSizeF(size)), "webpane setSize");
    reported(controller._setOffset(QPointF(origin)), "webpane setOffset");
}

}  // namespace

CefWebviewCore::CefWebviewCore(CefWebviewController& controller, BrowserViews& views, QWidget* parent)
    : QWidget(parent), controller_(controller), views_(views), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    connect(&controller_, &CefWebviewController::readyChanged, this, &CefWebviewCore::embed);
    embed();
}

CefWebviewCore::~CefWebviewCore() {
    if (!page_) return;
    page_->hide();
    // Without this, QWidget's destructor would delete the page as a child, though the plugin owns
    // it.
    page_->setParent(nullptr);
}

void CefWebviewCore::embed() {
    // Embeds once; if no widget was found, page_ stays null and a later readyChanged tries again.
    if (page_ || !controller_.isReady()) return;
    page_ = views_.browserView(controller_.browserId());
    if (!page_) return;
    layout_->addWidget(page_);
    page_->show();
    setFocusProxy(page_);
}

void CefWebviewCore::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    reportLayout();
}

void CefWebviewCore::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    reportLayout();
}

// Reports made before the browser is ready wait for it and go out in their order.
void CefWebviewCore::reportLayout() {
    const QRect layout(mapTo(window(), QPoint()), size());
    // A layout that both moves and resizes raises two events; the second finds the same rectangle
    // and sends nothing.
    if (layout == reported_) return;
    reported_ = layout;
    reported(sendWhenReady(controller_, layout.size(), layout.topLeft()), "webpane layout");
}

}  // namespace webpane

#include "moc_cef_webview_core.cpp"
