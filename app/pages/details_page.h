#pragma once

#include <QWidget>

#include <functional>
#include <memory>

#include "platform/state/state.h"

class QStackedLayout;

namespace corvala {

// Makes the view that DetailsView::webview shows in the details panel.
using DetailsViewFactory = std::function<QWidget*(platform::state::Scope& scope, QWidget* parent)>;

// The maker of the web-panel view; set by the web panels. Without one the
// panel stays empty for DetailsView::webview as well.
inline const auto webviewDetailsFactoryProvider =
    platform::state::cell(std::shared_ptr<const DetailsViewFactory>(), {.name = "webviewDetailsFactoryProvider"});

// The details panel beside the page column: the view that detailsProvider
// names, or an empty box. The web-panel view is made the first time it is
// asked for and kept while the frame lives, also while it is not shown, so
// that its pages are not loaded again.
class DetailsPage : public QWidget {
    Q_OBJECT
public:
    explicit DetailsPage(platform::state::Scope& scope, QWidget* parent = nullptr);

    QWidget* currentView() const;

private:
    QWidget* webview(platform::state::Scope& scope, const DetailsViewFactory* factory);

    QStackedLayout* views_;
    QWidget* empty_;
    QWidget* webview_ = nullptr;
};

}  // namespace corvala
