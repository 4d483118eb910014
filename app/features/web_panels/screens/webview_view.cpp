/*
 * Keeps three lists in the same order: the panels, their pages in the stack and their tabs in the
 * bar, so that one index serves for all of them. A change of the panel list rebuilds the tabs,
 * reuses the pages that stay and then picks a page; a tab click or a change of the current panel
 * just picks a page. Each of these paths ends in showIndex(), which keeps at most one page active
 * and queues a position update for the browsers.
 */
#include "app/features/web_panels/screens/webview_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/core/logging/app_log.h"
#include "app/features/web_panels/screens/tab_desc.h"
#include "app/features/web_panels/screens/webview_tab.h"
#include "app/features/web_panels/state/webview_hub.h"
#include "app/features/web_panels/state/webview_ids.h"
#include "app/features/web_panels/state/webview_state.h"
#include "app/session/instance/instance_handles.h"
#include "app/ui/components/elided_label.h"
#include "app/ui/icons/icon_storage.h"
#include "app/ui/styles/plain_text.h"
#include "platform/core/guarded.h"
#include "platform/state/bind.h"
#include "webpane/webview.h"

namespace corvala {
namespace {

constexpr int titleWidth = 100;
constexpr int tabButtonSize = 12;
constexpr int tabPadding = 8;

// Tabs as wide as what they show: their one row of icon, title and buttons.
class PanelTabBar final : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    // An account or card row takes 4 + 16 + 4 + 100 + 4 = 128 px, which gives a tab of 144 px; the
    // two buttons of an invite tab add 40 px with their spacing. A tab has no content between
    // addTab() and setTabButton(), and then gets the default size.
    QSize tabSizeHint(int index) const override {
        const QWidget* content = tabButton(index, QTabBar::LeftSide);
        if (!content) return QTabBar::tabSizeHint(index);
        return {content->sizeHint().width() + 2 * tabPadding, height()};
    }
};

std::string urlText(const std::optional<WebviewId>& id) {
    return id && id->initialUrl ? *id->initialUrl : "null";
}

icons::SvgGenImage kindIcon(WebviewUrlType type) {
    const auto& set = icons::IconStorage::x16();
    switch (type) {
        case WebviewUrlType::operatorCard:
            return set.report();
        case WebviewUrlType::account:
            return set.main_menu_user();
        case WebviewUrlType::invite:
            break;
    }
    return set.menu_secondary();
}

QToolButton* tabButton(const icons::SvgGenImage& image, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(image.icon({.width = tabButtonSize, .height = tabButtonSize}));
    button->setIconSize({tabButtonSize, tabButtonSize});
    button->setFixedSize(tabButtonSize + 4, tabButtonSize + 4);
    return button;
}

// What a tab shows in its one row; clicks outside its buttons reach the tab bar.
QWidget* tabContent(platform::state::Scope& scope, const WebviewId& id, QWidget* parent) {
    auto* content = new QWidget(parent);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(4);
    auto* icon = styles::plainLabel({}, content);
    icon->setPixmap(kindIcon(id.type).pixmap({.width = 16, .height = 16}, content->devicePixelRatioF()));
    row->addWidget(icon);
    auto* title = new components::ElidedLabel({}, content);
    title->setObjectName(QStringLiteral("tabTitle"));
    // A fixed width, so that the tab keeps its size as the page's title changes.
    title->setFixedWidth(titleWidth);
    row->addWidget(title);
    // The id is captured by value because the caller passes an element of panels_, which is
    // replaced on the next change of the list.
    platform::state::watch(title, scope, [title, id](platform::state::Ref& ref) {
        const auto& texts = ref.watch(textsProvider);
        const QString text = getTabDesc(texts, id, ref.watch(webviewStateProvider(id)).currentTitle);
        title->setText(text);
        title->setToolTip(styles::plainTextTooltip(text));
    });
    if (id.type == WebviewUrlType::invite) {
        auto* close = tabButton(icons::IconStorage::x16().cross(), content);
        close->setObjectName(QStringLiteral("closeTab"));
        auto* reload = tabButton(icons::IconStorage::x16().reload(), content);
        reload->setObjectName(QStringLiteral("reloadTab"));
        row->addWidget(close);
        row->addWidget(reload);
        QObject::connect(close, &QToolButton::clicked, content, [&scope, id] {
            platform::guarded(
                [&] { scope.notifier(webviewIdsProvider(WebviewUrlType::invite))->removeWebviewById(id); },
                "webview tab close");
        });
        QObject::connect(reload, &QToolButton::clicked, content, [&scope, id] {
            // Loads the panel's initial address, not the one the page may have moved on to since.
            const auto browser = scope.notifier(webviewStateProvider(id))->state().controller;
            runUnawaited(browser->loadUrl(*id.initialUrl), "webview tab reload");
        });
    }
    return content;
}

}  // namespace

Webview::Webview(platform::state::Scope& scope, QWidget* parent)
    : QWidget(parent), scope_(scope), tabBar_(new PanelTabBar(this)), pages_(new QStackedWidget(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(tabBar_);
    column->addWidget(pages_, 1);
    tabBar_->setFixedHeight(tabBarHeight);
    tabBar_->setUsesScrollButtons(true);
    tabBar_->setExpanding(false);
    tabBar_->setDrawBase(false);
    tabBar_->setFocusPolicy(Qt::NoFocus);
    // tabBarClicked comes from the user's clicks alone, so setting the current tab from code does
    // not come back here as a choice of panel.
    connect(tabBar_, &QTabBar::tabBarClicked, this, [this](int index) { onTabClicked(index); });
    // Firing at once builds the first pages and tabs inside the constructor, so the bar and the
    // stack must be set up before this. That first run reads the current panel itself, which is
    // why the listener below need not fire at once.
    platform::state::listen(
        this, scope_, allWebviewsProvider, [this](const std::vector<WebviewId>& panels) { onPanelsChanged(panels); },
        platform::state::Fire::immediately);
    platform::state::listen(this, scope_, currentWebviewProvider, [this](const std::optional<WebviewId>& current) {
        const auto found = current ? std::ranges::find(panels_, *current) : panels_.end();
        // A current panel that is not in the list yet is passed over; onPanelsChanged() looks the
        // current panel up again when the list changes.
        if (found == panels_.end()) return;
        const int index = static_cast<int>(found - panels_.begin());
        logging::appLog().error("currentWebview listener changing index to " + std::to_string(index) + " (url " +
                                urlText(current));
        showIndex(index);
    });
}

int Webview::currentIndex() const { return pages_->currentIndex(); }

// The cast holds because syncPages() puts nothing but WebviewTab pages into the stack. An index
// out of range gives null.
WebviewTab* Webview::page(int index) const { return static_cast<WebviewTab*>(pages_->widget(index)); }

void Webview::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Queued, so that layout work already posted is done before the browsers are told their
    // positions.
    QMetaObject::invokeMethod(this, [this] { updateOffsets(); }, Qt::QueuedConnection);
}

void Webview::onPanelsChanged(std::vector<WebviewId> panels) {
    // Taken before syncPages(), since removing and inserting pages moves the stack's current
    // index. The new list must then be stored before updateDisplayedTabs(), which searches it.
    const int shown = currentIndex();
    panels_ = std::move(panels);
    const int index = updateDisplayedTabs();
    syncPages();
    syncTabs();
    showIndex(index >= 0 ? index : std::min(shown, static_cast<int>(panels_.size()) - 1));
}

int Webview::updateDisplayedTabs() {
    logging::appLog().error("updateDisplayedTabs START");
    const auto current = scope_.read(currentWebviewProvider);
    const auto found = current ? std::ranges::find(panels_, *current) : panels_.end();
    const int index = found == panels_.end() ? 0 : static_cast<int>(found - panels_.begin());
    const int count = static_cast<int>(panels_.size());
    // The count starts at -1, so the first call always counts as a change. Going from two panels
    // to three with the second one current returns 1; replacing one panel by another leaves the
    // count alone and returns -1, which keeps the shown index. A current panel missing from the
    // list counts as index 0.
    const bool remade = displayedTabCount_ != count;
    logging::appLog().error("updateDisplayedTabs to " + std::to_string(index) + " (url " +
                            urlText(found == panels_.end() ? std::nullopt : current));
    displayedTabCount_ = count;
    return remade ? index : -1;
}

// Pages are kept by panel, so that a panel that stays keeps its page.
void Webview::syncPages() {
    // Runs from the end so that a removal does not shift pages still to be checked. removeWidget()
    // does not delete the page, hence the separate delete.
    for (int index = pages_->count() - 1; index >= 0; --index) {
        WebviewTab* old = page(index);
        if (std::ranges::find(panels_, old->id()) != panels_.end()) continue;
        pages_->removeWidget(old);
        delete old;
    }
    // After each step the pages up to index match panels_. With pages A, B, C and panels C, A, B,
    // the first step moves C to the front and the other two are then already in place.
    for (int index = 0; index < static_cast<int>(panels_.size()); ++index) {
        const WebviewId& id = panels_[index];
        WebviewTab* existing = nullptr;
        for (int at = 0; at < pages_->count() && !existing; ++at) {
            if (page(at)->id() == id) existing = page(at);
        }
        if (existing && pages_->indexOf(existing) == index) continue;
        if (existing) pages_->removeWidget(existing);
        pages_->insertWidget(index, existing ? existing : new WebviewTab(scope_, id));
    }
}

void Webview::syncTabs() {
    // Removing and adding tabs changes the bar's current tab several times; none of these passing
    // states is signalled.
    const QSignalBlocker quiet(tabBar_);
    // Removing a tab also deletes its content.
    while (tabBar_->count() > 0) tabBar_->removeTab(0);
    for (const WebviewId& id : panels_) {
        const int index = tabBar_->addTab(QString());
        tabBar_->setTabButton(index, QTabBar::LeftSide, tabContent(scope_, id, tabBar_));
    }
    // Tabs are made for every panel even while the bar is hidden, so tab indexes keep matching
    // panel indexes.
    tabBar_->setVisible(!scope_.read(webviewIdsProvider(WebviewUrlType::invite)).empty());
}

void Webview::showIndex(int index) {
    // The other pages give up their browser views before the chosen page builds its own. This
    // comes before the range check, so an index of -1 for an empty list still deactivates whatever
    // pages there are.
    for (int at = 0; at < pages_->count(); ++at) {
        if (at != index) page(at)->setActive(false);
    }
    if (index < 0 || index >= pages_->count()) return;
    {
        const QSignalBlocker quiet(tabBar_);
        tabBar_->setCurrentIndex(index);
    }
    pages_->setCurrentIndex(index);
    page(index)->setActive(true);
    QMetaObject::invokeMethod(this, [this] { updateOffsets(); }, Qt::QueuedConnection);
}

void Webview::onTabClicked(int index) {
    // Qt reports -1 for a click on the bar beside the tabs.
    if (index < 0 || index >= static_cast<int>(panels_.size())) return;
    scope_.read(webviewHubProvider)->updateCurrentWebview(panels_[index]);
    // Called directly as well, so that the switch does not depend on the current-panel listener
    // firing.
    showIndex(index);
}

// Goes through all panels, including those whose page has no browser view at the moment.
void Webview::updateOffsets() {
    for (const WebviewId& id : panels_) {
        const auto browser = scope_.notifier(webviewStateProvider(id))->state().controller;
        runUnawaited(browser->updateOffset(), "webview position");
    }
}

std::shared_ptr<const DetailsViewFactory> webviewDetailsFactory() {
    return std::make_shared<const DetailsViewFactory>(
        [](platform::state::Scope& scope, QWidget* parent) -> QWidget* { return new Webview(scope, parent); });
}

}  // namespace corvala

#include "moc_webview_view.cpp"
