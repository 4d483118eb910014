#pragma once

#include <QWidget>
#include <memory>

#include "app/core/models/presence_records.h"
#include "platform/scheduler.h"
#include "platform/state/scope.h"

class QProgressBar;

namespace components {
class CircularProgress;
}
namespace webpane {
class BrowserViews;
class CefWebview;
class CefWebviewController;
}  // namespace webpane

namespace corvala {

class CardCreationOverlay;

// One panel's page in the tab view: a spinner until the panel's browser is
// ready, then, while the page is the one shown, the browser's view with a
// thin busy bar over its top while the page loads. An operator card's page
// also carries the card-creation overlay, whose error clears itself after
// cardErrorShown. Leaving the page removes the browser view, which hides the
// browser and gives up its input; the page in the browser keeps running.
class WebviewTab : public QWidget {
    Q_OBJECT
public:
    WebviewTab(platform::state::Scope& scope, WebviewId id, QWidget* parent = nullptr);
    ~WebviewTab() override;

    const WebviewId& id() const { return id_; }
    // Whether this is the page shown, so that its browser view is built.
    void setActive(bool active);
    webpane::CefWebview* browserView() const { return browser_; }

    static constexpr platform::Duration cardErrorShown{5000};

private:
    void rebuild();
    void followCardOverlay();

    platform::state::Scope& scope_;
    WebviewId id_;
    std::shared_ptr<webpane::CefWebviewController> controller_;
    std::shared_ptr<webpane::BrowserViews> views_;
    bool active_ = false;
    bool ready_ = false;
    bool loading_ = false;
    components::CircularProgress* spinner_;
    QProgressBar* progress_;
    CardCreationOverlay* overlay_ = nullptr;
    webpane::CefWebview* browser_ = nullptr;
    platform::TimerHandle overlayTimer_;
};

}  // namespace corvala
