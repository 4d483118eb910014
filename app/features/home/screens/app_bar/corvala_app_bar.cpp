/*
 * Assembles the home page's top bar and binds it to the shared state. The two build helpers create
 * the right-hand controls during member initialisation, the constructor lays them out, and three
 * separate watches then drive visibility, the switch position and the texts. A click on the switch
 * goes out to dndProvider and comes back through the watch, so the handle holds the truth and the
 * switch mirrors it. The menu button looks for its router only when clicked.
 */
#include "app/features/home/screens/app_bar/corvala_app_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/features/home/screens/app_bar/app_bar_user_info.h"
#include "app/hub/app_state_notifier.h"
#include "app/session/account/user.h"
#include "app/session/instance/instance_handles.h"
#include "app/ui/components/toggle_switch.h"
#include "app/ui/icons/icon_storage.h"
#include "app/ui/icons/svg_gen_image.h"
#include "app/ui/styles/design.h"
#include "app/ui/styles/plain_text.h"
#include "platform/core/guarded.h"
#include "platform/router/router.h"
#include "platform/state/bind.h"
#include "platform/state/declare.h"

namespace corvala {
namespace {

constexpr int dndCaptionHeight = 15;
constexpr int switchHeight = 30;
constexpr int endSpace = 8;

// White medium text over the bar.
QLabel* captionLabel(const QString& text) {
    auto* label = styles::plainLabel(text);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(styles::DesignStorage::textStyles().medium12());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, styles::DesignStorage::colors().white());
    label->setPalette(palette);
    return label;
}

// The box has no parent yet; the caller's layout adopts it. Equal stretches above and below keep
// the pair centred in the bar's height.
QWidget* column(QWidget* top, QWidget* bottom) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addStretch(1);
    layout->addWidget(top, 0, Qt::AlignHCenter);
    layout->addWidget(bottom, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return box;
}

// The away timer has put the user away. The app state changes every second
// (its counter); this changes only with the presence.
const auto isAwayProvider = platform::state::derived([](platform::state::Ref& ref) {
    const auto& presence = ref.watch(appStateControllerProvider).appPresence;
    // Without a presence the user counts as not away. The comparison is exact, so "Away" would not
    // match.
    return presence && presence->statusText == "away";
});

}  // namespace

// The field order matters here. dndSwitch_ and awayText_ are declared before dndControl_ and
// awayMarker_, so their nullptr defaults are applied first and the build helpers then fill them
// in. Declared later, the defaults would overwrite the pointers the helpers had just stored.
CorvalaAppBar::CorvalaAppBar(platform::state::Scope& scope, QWidget* parent)
    : QWidget(parent), scope_(scope), userInfo_(new AppBarUserInfo(scope)), dndControl_(buildDndControl()),
      awayMarker_(buildAwayMarker()), sideMenu_(new QToolButton) {
    setFixedHeight(barHeight);
    sideMenu_->setObjectName(QStringLiteral("sideMenu"));
    // In the brand's light foreground: the bar is dark.
    sideMenu_->setIcon(icons::IconStorage::x24().hamburger().icon(
        {.color = styles::DesignStorage::colors().nearWhite(), .height = 24}));
    sideMenu_->setIconSize({24, 24});
    sideMenu_->setAutoRaise(true);
    sideMenu_->setCursor(Qt::PointingHandCursor);
    connect(sideMenu_, &QToolButton::clicked, this, [this] { platform::guarded([this] { openSettings(); }, "AppBar"); });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, endSpace, 0);
    row->setSpacing(endSpace);
    row->addWidget(userInfo_);
    row->addStretch(1);
    // Both controls sit in the row, but a hidden widget takes no room in a layout, so the visible
    // one stands directly beside the menu button.
    row->addWidget(dndControl_);
    row->addWidget(awayMarker_);
    row->addWidget(sideMenu_);

    platform::state::watch(this, scope_, [this](platform::state::Ref& ref) {
        const bool isOperator = ref.watch(userProvider).isOperator;
        // For an operator the && stops early and the away state is not watched. Operators
        // therefore get neither control; for others exactly one of the two shows.
        const bool away = !isOperator && ref.watch(isAwayProvider);
        dndControl_->setVisible(!isOperator && !away);
        awayMarker_->setVisible(away);
    });
    platform::state::watch(this, scope_, [this](platform::state::Ref& ref) {
        dndSwitch_->setChecked(ref.watch(dndProvider));
    });
    platform::state::watch(this, scope_, [this](platform::state::Ref& ref) {
        const auto& texts = ref.watch(textsProvider);
        awayText_->setText(texts.userStateAway());
        sideMenu_->setToolTip(texts.homeOpenSideMenu());
    });
}

QWidget* CorvalaAppBar::buildDndControl() {
    dndSwitch_ = new components::ToggleSwitch;
    dndSwitch_->setObjectName(QStringLiteral("dndSwitch"));
    dndSwitch_->setFixedHeight(switchHeight);
    dndSwitch_->setFixedWidth(dndSwitch_->sizeHint().width());
    const auto& colours = styles::DesignStorage::colors();
    dndSwitch_->setColours(colours.orange(), colours.grey());
    // Only the handle is written here. Whatever else follows dndProvider learns of the click from
    // there, not from this widget.
    connect(dndSwitch_, &components::ToggleSwitch::clicked, this, [this](bool on) { scope_.set(dndProvider, on); });
    // Not a catalogue text: the same in every language.
    auto* caption = captionLabel(QStringLiteral("DND"));
    caption->setFixedHeight(dndCaptionHeight);
    return column(caption, dndSwitch_);
}

QWidget* CorvalaAppBar::buildAwayMarker() {
    auto* picture = styles::plainLabel();
    const icons::SvgGenImage image(QStringLiteral("assets/extra/do_not_disturb.svg"));
    picture->setPixmap(image.pixmap({.color = styles::DesignStorage::colors().red(), .height = 24}, devicePixelRatioF()));
    // Empty until the constructor's text watch fills it in the current language.
    awayText_ = captionLabel({});
    return column(picture, awayText_);
}

void CorvalaAppBar::openSettings() {
    // Starts at the parent and stops at the nearest router, so with nested routers the inner one
    // navigates. Searching at click time matters because the bar may be placed in its page after
    // construction. With no router above, the click does nothing.
    for (QWidget* above = parentWidget(); above; above = above->parentWidget()) {
        if (auto* router = qobject_cast<platform::router::Router*>(above)) {
            router->go("/settings");
            return;
        }
    }
}

void CorvalaAppBar::paintEvent(QPaintEvent*) {
    // The painter is a temporary that ends with this statement, before paintEvent returns, as Qt
    // requires.
    QPainter(this).fillRect(rect(), styles::DesignStorage::colors().darkSlate());
}

}  // namespace corvala

#include "moc_corvala_app_bar.cpp"
