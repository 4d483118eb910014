#pragma once

#include <QWidget>
#include <vector>

#include "app/core/models/presence_records.h"
#include "app/session/window/details_panel.h"
#include "platform/state/scope.h"

class QStackedWidget;
class QTabBar;

namespace corvala {

class WebviewTab;

// Every open web panel as one page, the current panel's page shown, with a
// tab bar above while invite panels are open: a tab per panel with the
// kind's icon and title, invite tabs with close and reload buttons. Clicking
// a tab makes its panel current; when the hub makes another panel current,
// its page is shown. After each switch every browser is told its position
// again.
class Webview : public QWidget {
    Q_OBJECT
public:
    explicit Webview(platform::state::Scope& scope, QWidget* parent = nullptr);

    QTabBar* tabBar() const { return tabBar_; }
    int currentIndex() const;
    WebviewTab* page(int index) const;

    static constexpr int tabBarHeight = 30;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onPanelsChanged(std::vector<WebviewId> panels);
    // The index to show after a change of the list: the current panel's when
    // the number of panels changed, else the one shown.
    int updateDisplayedTabs();
    void syncPages();
    void syncTabs();
    void showIndex(int index);
    void onTabClicked(int index);
    void updateOffsets();

    platform::state::Scope& scope_;
    QTabBar* tabBar_;
    QStackedWidget* pages_;
    std::vector<WebviewId> panels_;
    int displayedTabCount_ = -1;
};

// The details panel's maker of the tab view, for webviewDetailsFactoryProvider.
std::shared_ptr<const DetailsViewFactory> webviewDetailsFactory();

}  // namespace corvala
