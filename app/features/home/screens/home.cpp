/*
 * Lays out the main page and ties it to the application's state. The constructor builds the fixed
 * column from app bar to dialer, then sets up watchers that choose the operator panel, the list
 * and the dialer's height. After that it reports the endpoint as ready and calls listen, whose
 * listeners turn later state changes into alerts, unread blinking or a move to the login page.
 * Return and Escape that the child widgets leave end up here and become call control requests.
 */
#include "app/features/home/screens/home.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include "app/features/calls/screens/active_calls_expansion_panel.h"
#include "app/features/calls/state/call_control_port.h"
#include "app/features/calls/state/dial_field.h"
#include "app/features/chats/state/chats_notifier.h"
#include "app/features/contacts/screens/contact_tabs.h"
#include "app/features/contacts/screens/search_number.h"
#include "app/features/history/screens/history_screen.h"
#include "app/features/home/screens/app_bar/corvala_app_bar.h"
#include "app/features/home/screens/call_control_intent.h"
#include "app/features/home/screens/dial/dialer.h"
#include "app/features/home/screens/home_alerts.h"
#include "app/features/home/screens/menu/menu.h"
#include "app/features/home/screens/mouse_activity.h"
#include "app/features/home/screens/unread_blink.h"
#include "app/features/operator/screens/operator_control.h"
#include "app/ui/styles/design.h"
#include "platform/router/navigation.h"
#include "app/features/web_panels/screens/campaign_panel.h"
#include "app/hub/app_state_notifier.h"
#include "app/services/devices/app_devices.h"
#include "app/session/account/domain.h"
#include "app/session/account/pellix.h"
#include "app/session/account/user.h"
#include "app/session/instance/instance_handles.h"
#include "app/session/window/menu_key.h"
#include "platform/core/guarded.h"
#include "platform/state/bind.h"

namespace corvala {
namespace {

// In a short window the list gives up its height, down to none, rather than
// push the dial area and its call buttons out of the window. Its pages hold
// wrapping text, whose height for the width would otherwise be its minimum.
// A page without room for its whole tab bar is left out, not squeezed into a
// sliver of cut tabs (the smallest window with the keypad open).
class YieldingStack : public QStackedWidget {
public:
    YieldingStack() {
        // With Ignored the layout does not use the pages' height hints, so this stack is what
        // shrinks when the window is short.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
        // A page that becomes current has to be measured too, as switching pages need not resize
        // the stack.
        connect(this, &QStackedWidget::currentChanged, this, [this] { fitPage(); });
    }
    bool hasHeightForWidth() const override { return false; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        // The base class goes first, so that fitPage decides after the stack has handled its new
        // size.
        QStackedWidget::resizeEvent(event);
        fitPage();
    }

private:
    void fitPage() {
        QWidget* page = currentWidget();
        if (!page) return;
        const auto* tabs = page->findChild<QTabBar*>();
        // A page without a tab bar is shown at any height. With a tab bar that asks for 30, the
        // page is hidden at 29 and comes back at 30, because this runs again on every resize.
        page->setVisible(!tabs || height() >= tabs->sizeHint().height());
    }
};

}  // namespace

Home::Home(platform::state::Scope& scope, QWidget* parent) : QWidget(parent), scope_(scope) {
    setObjectName("Home");
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, styles::DesignStorage::colors().white());
    setPalette(white);

    appBar_ = new CorvalaAppBar(scope_);
    // Keeps the panel's place between the app bar and the menu, so showPanel can replace the panel
    // without touching the order of the column.
    auto* panelBox = new QWidget;
    panelSlot_ = new QVBoxLayout(panelBox);
    panelSlot_->setContentsMargins(0, 0, 0, 0);
    auto* search = new QWidget;
    auto* searchRow = new QHBoxLayout(search);
    searchRow->setContentsMargins(searchSideRoom, 0, searchSideRoom, 0);
    searchRow->addWidget(new SearchNumber(scope_));
    lists_ = new YieldingStack;
    dialer_ = new Dialer(scope_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(appBar_);
    column->addWidget(panelBox);
    column->addWidget(new Menu(scope_));
    column->addWidget(search);
    // The only entry with a stretch factor, so the lists take the height the others leave.
    column->addWidget(lists_, 1);
    column->addWidget(new ActiveCallsExpansionPanel(scope_));
    column->addWidget(dialer_);

    platform::state::watch(this, scope_, [this](platform::state::Ref& ref) {
        const bool isOperator = ref.watch(userProvider).isOperator;
        // The hub state is watched only for operators; for other users its changes do not run this
        // watcher.
        showPanel(isOperator, isOperator ? ref.watch(appStateControllerProvider).currentCampaign : std::nullopt);
    });
    platform::state::watch(this, scope_, [this](platform::state::Ref& ref) {
        showList(ref.watch(menuKeyProvider) == MenuKey::contacts);
    });
    platform::state::watch(this, scope_, [this](platform::state::Ref& ref) {
        // The height is fixed for each state of the keypad, so showing or hiding the keypad takes
        // its room from the lists or gives it back.
        dialer_->setFixedHeight(ref.watch(dialpadVisibilityProvider) ? dialAreaHeight : dialAreaHeightWithoutKeypad);
    });

    scope_.read(callControlPortProvider)->setEndpointReady(true);
    blink_ = new UnreadBlink(scope_, this);
    if (scope_.read(chatsProvider).unreadMessagesCount() > 0) {
        // Messages already unread when the page is made. The call waits for the event loop, so it
        // runs after the constructor has finished, and it reads the count afresh, as that may have
        // changed by then. With this as its context, it is dropped if the page is destroyed first.
        QTimer::singleShot(0, this, [this] { blink_->follow(scope_.read(chatsProvider).unreadMessagesCount()); });
    }
    new MouseActivity(scope_, *this, *appBar_);
    listen();
}

// Called once, at the end of the constructor, because the listeners use blink_ and the page's own
// widgets as the place for alerts. Handlers that check or tell something run guarded, each on its
// own.
void Home::listen() {
    platform::state::listen(this, scope_, authorizationDataProvider,
                            [this](const std::shared_ptr<AuthorizationData>& session) {
                                // An empty session means the user is no longer signed in, so the
                                // page gives way to the login page.
                                if (!session) platform::router::navigateFrom(*this, platform::router::Move::go, "/login");
                            });
    platform::state::listen(this, scope_, chatsProvider, [this](const ChatStorageState& chats) {
        blink_->follow(chats.unreadMessagesCount());
    });
    platform::state::listen(this, scope_, domainSettingsProvider, [this](const DomainSettingsState& settings) {
        platform::guarded([&] { checkDomainSettings(*this, scope_, settings); }, "Home");
    });
    platform::state::listen(this, scope_, failedCallProvider, [this](const std::optional<FailedCall>& call) {
        platform::guarded([&] { tellFailedCall(*this, scope_, call); }, "Home");
    });
    // The devices may have been listed before this page was built.
    tellMissingSound(*this, scope_, scope_.read(missingSoundDeviceProvider));
    platform::state::listen(this, scope_, missingSoundDeviceProvider, [this](bool missing) {
        platform::guarded([&] { tellMissingSound(*this, scope_, missing); }, "Home");
    });
    platform::state::listen(this, scope_, pellixAuthProvider, [this](const ServiceBusTokenState& token) {
        platform::guarded([&] { checkServiceBusToken(*this, scope_, token); }, "Home");
    });
}

void Home::showPanel(bool isOperator, const std::optional<Campaign>& campaign) {
    const std::pair<bool, std::optional<Campaign>> wanted{isOperator, campaign};
    // The watcher also runs when other parts of the hub state change. Without this comparison each
    // such change would destroy the panel and build it anew, losing what the user had open in it.
    if (panelShown_ == wanted) return;
    panelShown_ = wanted;
    // Deleting a widget also takes it out of its layout, and deleting null does nothing. The
    // pointer is cleared next, because a user who is no operator gets no new panel.
    delete panel_;
    panel_ = nullptr;
    if (!isOperator) return;
    panel_ = campaign ? static_cast<QWidget*>(new CampaignPanel(scope_, *campaign)) : new OperatorControl(scope_);
    panelSlot_->addWidget(panel_);
}

void Home::showList(bool contacts) {
    // A reference to the member pointer, so the assignment below stores the new page in contacts_
    // or history_.
    QWidget*& list = contacts ? contacts_ : history_;
    // Each list is built when it is first wanted and then kept, so switching back finds it as it
    // was left.
    if (!list) {
        list = contacts ? static_cast<QWidget*>(new ContactTabs(scope_)) : new HistoryScreen(scope_);
        lists_->addWidget(list);
    }
    lists_->setCurrentWidget(list);
}

QWidget* Home::list() const { return lists_->currentWidget(); }

void Home::keyPressEvent(QKeyEvent* event) {
    // Return on the main keyboard counts here; Key_Enter, the one on the number pad, does not.
    const bool callKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Escape;
    if (!callKey || event->modifiers() != Qt::NoModifier) {
        // Other keys, and these two with a modifier such as Shift, get the default handling, which
        // leaves them for the parent.
        QWidget::keyPressEvent(event);
        return;
    }
    // True stands for Return and false for Escape; the event is then accepted, so it goes no
    // further up.
    requestCallControl(*this, event->key() == Qt::Key_Return);
    event->accept();
}

}  // namespace corvala

#include "moc_home.cpp"
