#include "app/features/home/screens/menu/menu.h"

#include <QHBoxLayout>
#include <QToolButton>

#include "app/features/calls/state/dial_field.h"
#include "app/features/history/state/missing_calls.h"
#include "app/features/home/screens/menu/menu_actions.h"
#include "app/features/home/screens/menu/menu_icon.h"
#include "app/session/account/user.h"
#include "app/session/instance/instance_handles.h"
#include "app/session/window/details_panel.h"
#include "app/session/window/menu_key.h"
#include "app/session/window/window_state_notifier.h"
#include "app/ui/components/badges.h"
#include "app/ui/icons/icon_storage.h"
#include "app/ui/styles/design.h"
#include "platform/core/guarded.h"
#include "platform/state/bind.h"

namespace corvala {
namespace {

void showImage(QToolButton& button, const icons::SvgGenImage& image, int height) {
    const icons::SvgOptions options{.height = height};
    button.setIcon(image.icon(options));
    button.setIconSize(image.size(options));
}

}  // namespace

Menu::Menu(platform::state::Scope& scope, QWidget* parent)
    : QWidget(parent), scope_(scope),
      addressBook_(new MenuIcon(scope, icons::IconStorage::x16().main_menu_user(), MenuKey::contacts,
                                &l10n::CorvalaLocalizations::menuAddressBook)),
      history_(new MenuIcon(scope, icons::IconStorage::x16().main_menu_call_history(), MenuKey::history,
                            &l10n::CorvalaLocalizations::menuHistory)),
      historyBadge_(new components::NotificationBadge(false, QStringLiteral("0"), history_, {.top = -8, .end = -12},
                                                      styles::DesignStorage::colors().red())),
      refresh_(toolButton([](platform::state::Scope& state) { refreshShownList(state); })),
      dialpad_(toolButton([](platform::state::Scope& state) {
          state.update(dialpadVisibilityProvider, [](bool shown) { return !shown; });
      })),
      rightPanel_(toolButton([](platform::state::Scope& state) { toggleDetailsPanel(state); })) {
    showImage(*refresh_, icons::IconStorage::x16().reload(), 22);
    addressBook_->setObjectName(QStringLiteral("menuAddressBook"));
    history_->setObjectName(QStringLiteral("menuHistory"));
    refresh_->setObjectName(QStringLiteral("menuRefresh"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Equal space around each: half a share at the ends, a whole between.
    row->addStretch(1);
    for (QWidget* control : std::initializer_list<QWidget*>{addressBook_, historyBadge_, refresh_}) {
        row->addWidget(control);
        row->addStretch(2);
    }
    row->addWidget(dialpad_);
    row->addStretch(1);
    row->addWidget(rightPanel_);

    platform::state::watch(this, scope_, [this](platform::state::Ref& ref) {
        const int missed = ref.watch(missingCallsProvider);
        historyBadge_->setText(QString::number(missed));
        historyBadge_->setBadgeVisible(missed != 0);
    });
    platform::state::watch(this, scope_, [this](platform::state::Ref& ref) {
        refresh_->setToolTip(ref.watch(textsProvider).menuRefresh());
    });
    watchDialpad();
    watchRightPanel();
}

QToolButton* Menu::toolButton(void (*action)(platform::state::Scope&)) {
    auto* button = new QToolButton;
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    connect(button, &QToolButton::clicked, this, [this, action] { platform::guarded([&] { action(scope_); }, "Menu"); });
    return button;
}

void Menu::watchDialpad() {
    platform::state::watch(this, scope_, [this](platform::state::Ref& ref) {
        const bool shown = ref.watch(dialpadVisibilityProvider);
        const auto& texts = ref.watch(textsProvider);
        const auto& set = icons::IconStorage::x16();
        showImage(*dialpad_, shown ? set.keyboard_off() : set.keyboard_on(), 20);
        dialpad_->setToolTip(shown ? texts.hideKeyboard() : texts.showKeyboard());
    });
}

void Menu::watchRightPanel() {
    platform::state::watch(this, scope_, [this](platform::state::Ref& ref) {
        const bool offered = ref.watch(userProvider).isOperator && !ref.watch(windowStateProvider).isFullscreen;
        rightPanel_->setVisible(offered);
        if (!offered) return;
        const bool hidden = ref.watch(isDetailsPanelHidden);
        const auto& texts = ref.watch(textsProvider);
        const auto& set = icons::IconStorage::vardim();
        showImage(*rightPanel_, hidden ? set.left_panel_closed() : set.left_panel_opened(), 24);
        rightPanel_->setToolTip(hidden ? texts.menuOpenRightPanel() : texts.menuCloseRightPanel());
    });
}

}  // namespace corvala

#include "moc_menu.cpp"
