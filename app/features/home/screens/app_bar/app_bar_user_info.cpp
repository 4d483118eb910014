/*
 * Builds the title part of the app bar and keeps it in step with the session state. The
 * constructors lay out the widgets once; after that, watch callbacks alone change their content,
 * each reading the providers it depends on. User, domain and PBX settings feed the text lines,
 * while the operator flag and the queue sum feed the picture and its badge.
 */
#include "app/features/home/screens/app_bar/app_bar_user_info.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/features/calls/state/operator_calls.h"
#include "app/session/account/user.h"
#include "app/ui/components/badges.h"
#include "app/ui/components/elided_label.h"
#include "app/ui/icons/icon_storage.h"
#include "app/ui/styles/design.h"
#include "app/ui/styles/plain_text.h"
#include "platform/state/bind.h"

namespace corvala {
namespace {

constexpr int nameWidth = 250;
constexpr int loginWidth = 225;
constexpr int indicatorSpace = 16;

void paint(QWidget& widget, const QFont& font, const QColor& colour) {
    widget.setFont(font);
    // The palette is copied, changed in one role and set back, so the other colours of the widget
    // stay as they were.
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, colour);
    widget.setPalette(palette);
}

// "..." unless a settings record is at hand.
QString pinText(const platform::state::AsyncValue<std::optional<nimbo::User>>& settings) {
    // Three things can be absent: a finished load, its value, and the user record inside that
    // value. The inner test is reached only once the outer value is known to exist.
    if (settings.status != platform::state::AsyncStatus::data || !settings.value || !*settings.value) {
        return QStringLiteral("...");
    }
    return QString::fromStdString((*settings.value)->pin);
}

}  // namespace

// picture_ is declared before badge_ and so is ready when the badge is built around it; swapping
// the two fields would hand the badge an unset pointer.
AppBarUserInfoIndicator::AppBarUserInfoIndicator(platform::state::Scope& scope, QWidget* parent)
    : QWidget(parent), picture_(styles::plainLabel()),
      badge_(new components::NotificationBadge(false, QStringLiteral("0"), picture_, {.top = -6, .end = -6},
                                   styles::DesignStorage::colors().lightGreen(), 4, this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(badge_);
    platform::state::watch(this, scope, [this](platform::state::Ref& ref) {
        const bool isOperator = ref.watch(userProvider).isOperator;
        const auto& set = icons::IconStorage::x32();
        // In the brand's light foreground: the bar is dark.
        picture_->setPixmap((isOperator ? set.r_operator() : set.r_user())
                                .pixmap({.color = styles::DesignStorage::colors().nearWhite(), .height = 32},
                                        devicePixelRatioF()));
        badge_->setBadgeVisible(isOperator);
        // Leaves before the queue sum is watched, so that sum plays no part for users who are not
        // operators.
        if (!isOperator) return;
        const int waiting = ref.watch(operatorGroupQueuesSumProvider);
        const auto& colours = styles::DesignStorage::colors();
        badge_->setText(QString::number(waiting));
        badge_->setColour(waiting != 0 ? colours.red() : colours.lightGreen());
    });
}

AppBarUserInfo::AppBarUserInfo(platform::state::Scope& scope, QWidget* parent)
    : QWidget(parent),
      indicator_(new AppBarUserInfoIndicator(scope)),
      name_(new components::ElidedLabel),
      login_(new components::ElidedLabel),
      pin_(styles::plainLabel()) {
    const auto& colours = styles::DesignStorage::colors();
    const auto& textStyles = styles::DesignStorage::textStyles();
    // At most this wide, narrower where the bar has less room; a long name is cut with "…".
    name_->setMaximumWidth(nameWidth);
    paint(*name_, textStyles.medium14(), colours.white());
    login_->setFixedWidth(loginWidth);
    paint(*login_, textStyles.medium12(), colours.grey());
    paint(*pin_, textStyles.medium12(), colours.grey());

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addSpacing(indicatorSpace);
    row->addWidget(indicator_);
    row->addSpacing(indicatorSpace);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(0);
    // One stretch before each line and one after the last share the spare height equally: with 20
    // px to spare, each of the four gaps gets 5 px.
    for (QWidget* line : std::initializer_list<QWidget*>{name_, login_, pin_}) {
        lines->addStretch(1);
        lines->addWidget(line, 0, Qt::AlignLeft);
    }
    lines->addStretch(1);
    // Adding the column to the installed row also gives the three labels this widget as their
    // parent, which then owns them.
    row->addLayout(lines);

    platform::state::watch(this, scope, [this](platform::state::Ref& ref) {
        const AppUser& user = ref.watch(userProvider);
        name_->setText(QString::fromStdString(user.userDisplayName));
        login_->setText(QString::fromStdString(user.userName + "@" + ref.watch(domainProvider).domainName));
    });
    // Watched apart from the name and login, so that a settings load or failure touches only the
    // PIN line.
    platform::state::watch(this, scope, [this](platform::state::Ref& ref) {
        pin_->setText(pinText(ref.watch(userSettingsProvider)));
    });
}

}  // namespace corvala

#include "moc_app_bar_user_info.cpp"
