#pragma once

#include <QWidget>

#include <functional>
#include <memory>

#include "app/session/window/details_panel.h"
#include "platform/state/state.h"

class QStackedLayout;

namespace corvala {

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
