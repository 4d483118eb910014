/*
 * Builds one contact row that can open a body below itself. The constructor puts the header into a
 * column, and the header's callbacks open the context menu, toggle the tile, show the chat or
 * change the favourites. Opening goes through setExpanded, which turns the arrow, makes the body
 * on first use and animates its maximum height. A selectable tile carries a subscription box in
 * place of the number shortcuts, star and arrow, and a tap on its header does not open it.
 */
#include "app/pages/contacts/contact_tile.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <array>

#include "app/components/contact_icons.h"
#include "app/components/fav_button.h"
#include "app/components/safe_string_with_query.h"
#include "app/components/text_or_icon_action.h"
#include "app/icons/icon_storage.h"
#include "app/icons/svg_icon.h"
#include "app/state/chats/chats_notifier.h"
#include "app/pages/contacts/contact_decorations.h"
#include "app/pages/contacts/contact_menu.h"
#include "app/pages/contacts/menu_region.h"
#include "app/pages/contacts/subscription_box.h"
#include "app/state/contacts/favourites.h"
#include "app/styles/animation.h"
#include "app/styles/design.h"
#include "platform/guarded.h"
#include "platform/state/bind.h"

namespace corvala {
namespace {

// Length of the opening and closing, before styles::animationMs has its say.
constexpr int openMs = 200;
constexpr int favSize = 30;

// The trailing arrow, turned down while the tile is open.
class TurningArrow : public QWidget {
public:
    TurningArrow() { setFixedSize(16, 16); }
    void setOpen(bool open) {
        open_ = open;
        update();
    }

protected:
    // The origin moves to the widget's centre first, so the quarter turn leaves the arrow in
    // place; a positive angle turns clockwise, from right to down.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.translate(width() / 2.0, height() / 2.0);
        if (open_) painter.rotate(90);
        const QPixmap arrow = icons::IconStorage::x16().tick_right().pixmap({.height = 16}, devicePixelRatioF());
        const QSizeF size = arrow.deviceIndependentSize();
        painter.drawPixmap(QPointF(-size.width() / 2, -size.height() / 2), arrow);
    }

private:
    bool open_ = false;
};

}  // namespace

// A tile that starts open does not report its expansion, neither this first opening nor later
// changes, because reportsExpansion_ is fixed here.
ContactTile::ContactTile(platform::state::Scope& scope, Contact contact, bool initiallyExpanded,
                         std::optional<QString> query, bool selectable, std::function<void(bool)> onExpansionChanged,
                         QWidget* parent)
    : QWidget(parent), scope_(scope), contact_(std::move(contact)), query_(query.value_or(QString())),
      selectable_(selectable), reportsExpansion_(!initiallyExpanded),
      onExpansionChanged_(std::move(onExpansionChanged)) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    column_->addWidget(buildHeader());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Comes last: setExpanded needs the column for the body and the arrow that buildHeader stores.
    if (initiallyExpanded) setExpanded(true);
}

// The name gives way to the number shortcuts beside it: no numbers allow 230 px, five allow 130,
// six or more 100. A selectable tile has no shortcuts in its header and keeps 230 whatever the
// count.
int ContactTile::nameMaxWidth(std::size_t numbers, bool selectable) {
    static constexpr std::array<int, 6> widths = {230, 220, 200, 180, 160, 130};
    if (selectable) return widths[0];
    return numbers < widths.size() ? widths[numbers] : 100;
}

CallDetails ContactTile::detailsFor(const Contact& contact, CallNumberType type, std::string number) {
    return {.contact = contact, .number = {.type = type, .number = std::move(number)}};
}

// What the header's menu acts on: a domain user's SIP name if there is one, else the contact's
// first number, else nothing. A domain user without a name falls through to the numbers as well.
std::optional<CallDetails> ContactTile::headerDetails() const {
    if (contact_.contactType == ContactType::domainUsers && contact_.name) {
        return detailsFor(contact_, CallNumberType::sip, *contact_.name);
    }
    // Must come before front(), which is undefined on an empty list.
    if (contact_.numbers.empty()) return std::nullopt;
    const auto& first = contact_.numbers.front();
    return detailsFor(contact_, components::callNumberTypeOf(first.numberType), first.number);
}

// Fills the row from left to right: state or kind icon, name, pin if there is one, a stretch that
// pushes the rest to the right edge, the unread badge, then the part that depends on selectable_.
QWidget* ContactTile::buildHeader() {
    const auto& colours = styles::DesignStorage::colors();
    // The first callback works out the call details when the menu is asked for, not when the
    // header is built.
    auto* header = new MenuRegion(
        [this](QPoint at) { openContactMenu(*this, scope_, headerDetails(), at); },
        [this] {
            if (!selectable_) setExpanded(!expanded_);
        });
    header->setObjectName(QStringLiteral("header"));
    header->setMinimumHeight(48);
    if (!selectable_) header->setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(8);

    // Domain users get the live presence circle; the other contact types get a fixed picture of
    // their kind.
    if (contact_.contactType == ContactType::domainUsers) {
        row->addWidget(new ContactStateIcon(scope_, contact_));
    } else {
        auto* kind = new icons::SvgIcon(components::getContactIconInternal(contact_.contactType), {.height = 16});
        kind->setObjectName(QStringLiteral("kind"));
        row->addWidget(kind);
    }

    components::TextOrIconAction name{
        .hoverColor = colours.purple(),
        .normalColor = colours.nearBlack(),
        .size = 14,
        .text = QString::fromStdString(contact_.displayName),
        .maxWidth = static_cast<qreal>(nameMaxWidth(contact_.numbers.size(), selectable_)),
        .query = query_,
    };
    // The label is the display name, but the call goes to the SIP name, which the tooltip shows.
    if (contact_.name) {
        name.tooltip = QString::fromStdString(*contact_.name);
        name.details = detailsFor(contact_, CallNumberType::sip, *contact_.name);
    } else {
        // An empty SIP user name would make the call "sip:@<domain>".
        name.onTap = [] {};
    }
    auto* nameWidget = new components::TextOrIconWithAction(scope_, std::move(name));
    nameWidget->setObjectName(QStringLiteral("name"));
    row->addWidget(nameWidget);

    if (contact_.pin) {
        auto* pin = new components::SafeTileQueryString(query_, QString::number(*contact_.pin),
                                                        {.unselectedTextColor = colours.grey()});
        pin->setObjectName(QStringLiteral("pin"));
        row->addWidget(pin);
    }
    row->addStretch(1);
    row->addWidget(new NewContactMessage(scope_, contact_, [this] {
        scope_.notifier(chatsProvider)->showChat(contact_);
    }));

    // In a selectable tile arrow_ is not set here, which is why setExpanded tests it before use.
    if (!selectable_) {
        for (const auto& number : contact_.numbers) {
            auto* shortcut = new components::TextOrIconWithAction(
                scope_, {.details = detailsFor(contact_, components::callNumberTypeOf(number.numberType), number.number),
                         .hoverColor = colours.purple(),
                         .normalColor = colours.nearBlack(),
                         .size = 15,
                         .tooltip = QString::fromStdString(number.number),
                         .icon = components::getAddressNumberIcon(number.numberType)});
            shortcut->setObjectName(QStringLiteral("number"));
            row->addWidget(shortcut);
        }
        const ContactType type = contact_.contactType;
        // The star reports a tap as on or off, and the favourites of this contact's type are
        // changed to match. Its shown value comes from the watch below.
        auto* star = new components::FavButton(favSize, false, [this, type](bool on) {
            const auto favourites = scope_.notifier(favouritesProvider(type));
            on ? favourites->addContact(contact_) : favourites->removeContact(contact_);
        });
        star->setObjectName(QStringLiteral("star"));
        const auto id = contact_.id;
        // Bound to the star and holding copies of the type and id, so this watch does not reach
        // into the tile. It sets the star again when the favourites change elsewhere.
        platform::state::watch(star, scope_, [star, type, id](platform::state::Ref& ref) {
            const auto& ids = ref.watch(favouritesProvider(type));
            star->setValue(std::find(ids.begin(), ids.end(), id) != ids.end());
        });
        row->addWidget(star);
        auto* arrow = new TurningArrow;
        // setExpanded casts this pointer back to TurningArrow, so no other kind of widget may be
        // stored in it.
        arrow_ = arrow;
        row->addWidget(arrow);
    } else {
        auto* box = new SubscriptionBox(scope_, contact_);
        box->setObjectName(QStringLiteral("subscription"));
        row->addWidget(box);
    }
    return header;
}

// Asking for the present state does nothing, so neither the animation nor the callback runs twice.
// The order matters: animateBody reads expanded_ for its target and needs the body and animation
// that ensureBody makes.
void ContactTile::setExpanded(bool expanded) {
    if (expanded == expanded_) return;
    expanded_ = expanded;
    if (arrow_) static_cast<TurningArrow*>(arrow_)->setOpen(expanded_);
    ensureBody();
    animateBody();
    if (reportsExpansion_ && onExpansionChanged_) onExpansionChanged_(expanded_);
}

// A tile that is never opened never pays for its body. Once made, the body is kept and closing
// merely shrinks it to height 0.
void ContactTile::ensureBody() {
    if (body_) return;
    body_ = buildBody();
    // Set before the body joins the column, so that it does not flash up at full height before the
    // animation.
    body_->setMaximumHeight(0);
    column_->addWidget(body_);
    bodyHeight_ = new QVariantAnimation(this);
    bodyHeight_->setEasingCurve(QEasingCurve::InOutQuad);
    connect(bodyHeight_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& height) { body_->setMaximumHeight(height.toInt()); });
}

// Starts from the height the body has now, so a change of mind halfway does not jump: closing a
// 120 px body that has reached 60 runs from 60 to 0. The full height is measured anew on each
// call.
void ContactTile::animateBody() {
    const int full = body_->sizeHint().height();
    const int target = expanded_ ? full : 0;
    // Stopped even when no new run follows, or the old one would go on overwriting the height set
    // below.
    bodyHeight_->stop();
    const int ms = styles::animationMs(openMs);
    if (ms == 0) {
        body_->setMaximumHeight(target);
        return;
    }
    bodyHeight_->setDuration(ms);
    bodyHeight_->setStartValue(body_->maximumHeight());
    bodyHeight_->setEndValue(target);
    bodyHeight_->start();
}

}  // namespace corvala
