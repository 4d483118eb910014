/*
 * Stacks the spinner, browser view, card overlay and busy bar in one grid cell and decides in
 * rebuild() which of them show. Browser status, loading signals, card state and setActive() each
 * update their input and then call rebuild(), which can be repeated freely because it works from
 * the current flags. The browser view exists just while the page is both ready and active, whereas
 * the controller is held for the tab's whole life.
 */
#include "app/features/web_panels/screens/webview_tab.h"

#include <QGridLayout>
#include <QProgressBar>

#include "app/features/web_panels/screens/card_overlay.h"
#include "app/features/web_panels/state/browser_host.h"
#include "app/features/web_panels/state/operator_card.h"
#include "app/features/web_panels/state/webview_state.h"
#include "app/ui/components/spinlib.h"
#include "app/ui/icons/svg_gen_image.h"
#include "platform/state/bind.h"
#include "webpane/webview.h"
#include "webpane/webview/cef_webview.h"

namespace corvala {

WebviewTab::WebviewTab(platform::state::Scope& scope, WebviewId id, QWidget* parent)
    : QWidget(parent), scope_(scope), id_(std::move(id)),
      controller_(scope.notifier(webviewStateProvider(id_))->state().controller),
      views_(scope.read(browserViewsProvider)), spinner_(new components::CircularProgress(36, {}, this)),
      progress_(new QProgressBar(this)) {
    auto* layers = new QGridLayout(this);
    layers->setContentsMargins(0, 0, 0, 0);
    layers->addWidget(spinner_, 0, 0, Qt::AlignCenter);
    // An empty range makes Qt draw a busy bar without a percentage.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(3);
    layers->addWidget(progress_, 0, 0, Qt::AlignTop);
    if (id_.type == WebviewUrlType::operatorCard) {
        overlay_ = new CardCreationOverlay(this);
        layers->addWidget(overlay_, 0, 0);
        followCardOverlay();
    }
    connect(controller_.get(), &webpane::CefWebviewController::loadingStateChanged, this,
            [this](webpane::CefPageLoadingState loading) {
                loading_ = loading == webpane::CefPageLoadingState::inProcess;
                rebuild();
            });
    platform::state::watch(this, scope_, [this](platform::state::Ref& ref) {
        ready_ = ref.watch(webviewStateProvider(id_)).webviewStatus == webpane::CefWebviewStatus::ready;
        rebuild();
    });
}

// The view was built on references to the controller and views, so it goes first; left to
// QWidget's child cleanup, it would outlive this tab's shared pointers to them.
WebviewTab::~WebviewTab() { delete browser_; }

void WebviewTab::setActive(bool active) {
    active_ = active;
    if (active) scope_.notifier(webviewStateProvider(id_))->shown();
    rebuild();
}

void WebviewTab::rebuild() {
    spinner_->setVisible(!ready_);
    const bool shown = ready_ && active_;
    if (shown && !browser_) {
        browser_ = new webpane::CefWebview(*controller_, *views_,
                                           {.copy = icons::SvgGenImage(QStringLiteral("assets/extra/copy.svg")).icon(),
                                            .paste = icons::SvgGenImage(QStringLiteral("assets/extra/paste.svg")).icon()},
                                           this);
        static_cast<QGridLayout*>(layout())->addWidget(browser_, 0, 0);
        // A new child widget starts on top of its siblings, so the view is put beneath the other
        // layers.
        browser_->lower();
    } else if (!shown && browser_) {
        delete browser_;
        browser_ = nullptr;
    }
    if (overlay_) {
        const auto& card = scope_.read(webViewProviderCardNewCardLoadingStateProvider);
        if (card) overlay_->present(*card);
        overlay_->setVisible(ready_ && card.has_value());
        // The overlay is raised before the progress bar, so the bar stays visible above the veil.
        overlay_->raise();
    }
    progress_->setVisible(ready_ && loading_);
    progress_->raise();
}

// An error stays on the card's page for a while; a new error shows as long
// again.
void WebviewTab::followCardOverlay() {
    platform::state::listen(
        this, scope_, webViewProviderCardNewCardLoadingStateProvider,
        [this](const std::optional<WebViewProviderCardNewCardLoadingState>& card) {
            if (card && card->isError) {
                overlayTimer_ = platform::scheduler().singleShot(cardErrorShown, [this] {
                    // Clearing the shared state comes back through this listener as an empty card,
                    // and rebuild() then hides the overlay.
                    scope_.set(webViewProviderCardNewCardLoadingStateProvider, std::nullopt);
                });
            }
            rebuild();
        });
}

}  // namespace corvala

#include "moc_webview_tab.cpp"
