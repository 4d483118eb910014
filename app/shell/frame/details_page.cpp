/*
 * Picks the view in the panel from two watched cells, the wanted view and the factory for the web
 * view, so a change to either runs the choice again. The web view joins the empty box in the stack
 * once it is made.
 */
#include "app/shell/frame/details_page.h"

#include <QStackedLayout>

#include "app/session/window/details_panel.h"
#include "platform/state/bind.h"

namespace corvala {

DetailsPage::DetailsPage(platform::state::Scope& scope, QWidget* parent)
    : QWidget(parent), views_(new QStackedLayout(this)), empty_(new QWidget(this)) {
    views_->addWidget(empty_);
    platform::state::watch(this, scope, [this, &scope](platform::state::Ref& ref) {
        const auto shown = ref.watch(detailsProvider);
        const auto& factory = ref.watch(webviewDetailsFactoryProvider);
        QWidget* view = shown == DetailsView::webview ? webview(scope, factory.get()) : nullptr;
        views_->setCurrentWidget(view ? view : empty_);
    });
}

QWidget* DetailsPage::currentView() const { return views_->currentWidget(); }

QWidget* DetailsPage::webview(platform::state::Scope& scope, const DetailsViewFactory* factory) {
    // With no factory yet nothing is stored, so a later run tries again; once made, the view stays
    // even if the factory changes.
    if (!webview_ && factory) {
        webview_ = (*factory)(scope, this);
        views_->addWidget(webview_);
    }
    return webview_;
}

}  // namespace corvala

#include "moc_details_page.cpp"
