/*
 * Builds the card of one contact and lets a list reuse it for another. The header is made at once;
 * the body is made on first opening, and its maximum height is then moved between 0 and its full
 * height. Header callbacks capture the tile and read contact_ when they run, so rebind() replaces
 * contact_ first and then refreshes the parts that hold copies of its data. Rebinding works only
 * between contacts whose headers have the same parts, which is what makes the stored widget
 * pointers and indexes valid for the new contact.
 */
#include "app/features/contacts/screens/contact_tile.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <array>
#include <utility>

#include "app/features/calls/screens/text_or_icon_action.h"
#include "app/features/chats/state/chats_notifier.h"
#include "app/features/contacts/screens/contact_decorations.h"
#include "app/features/contacts/screens/contact_menu.h"
#include "app/features/contacts/screens/menu_region.h"
#include "app/features/contacts/screens/subscription_box.h"
#include "app/features/contacts/state/favourites.h"
#include "app/ui/components/contact_icons.h"
#include "app/ui/components/fav_button.h"
#include "app/ui/components/safe_string_with_query.h"
#include "app/ui/icons/icon_storage.h"
#include "app/ui/icons/svg_icon.h"
#include "app/ui/styles/animation.h"
#include "app/ui/styles/design.h"

namespace corvala {
namespace {

// Milliseconds for opening or closing, before styles::animationMs() adjusts them, possibly to 0.
constexpr int openMs = 200;
constexpr int favSize = 30;

// Inner layouts first: an outer one then hands each inner widget its final
// size, and the inner layouts, active now, follow it.
void activateLayouts(QWidget& widget) {
    for (auto* child : widget.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) activateLayouts(*child);
    if (widget.layout()) widget.layout()->activate();
}

}  // namespace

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
    // The height follows the size hint, so a layout does not stretch the tile and it grows only
    // with its body.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Comes after the header, so that the body lands below it in the column. The callback is not
    // called, as reportsExpansion_ is false for a tile built open.
    if (initiallyExpanded) setExpanded(true);
}

int ContactTile::nameMaxWidth(std::size_t numbers, bool selectable) {
    static constexpr std::array<int, 6> widths = {230, 220, 200, 180, 160, 130};
    if (selectable) return widths[0];
    // More shortcuts leave less room for the name: 2 numbers give 200, 5 give 130, and 6 or more
    // give 100. A selectable tile has no shortcuts and gets the full 230.
    return numbers < widths.size() ? widths[numbers] : 100;
}

CallDetails ContactTile::detailsFor(const Contact& contact, CallNumberType type, std::string number) {
    return {.contact = contact, .number = {.type = type, .number = std::move(number)}};
}

std::optional<CallDetails> ContactTile::headerDetails() const {
    // A domain user without a SIP user name falls through to the first number, like the other
    // kinds.
    if (contact_.contactType == ContactType::domainUsers && contact_.name) {
        return detailsFor(contact_, CallNumberType::sip, *contact_.name);
    }
    if (contact_.numbers.empty()) return std::nullopt;
    const auto& first = contact_.numbers.front();
    return detailsFor(contact_, components::callNumberTypeOf(first.numberType), first.number);
}

QWidget* ContactTile::buildHeader() {
    const auto& colours = styles::DesignStorage::colors();
    // The details are worked out when the menu is asked for, so a rebound tile opens the menu of
    // its present contact.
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

    if (contact_.contactType == ContactType::domainUsers) {
        presence_ = new ContactStateIcon(scope_, contact_);
        row->addWidget(presence_);
    } else {
        // Not kept in a member: rebind() refuses a contact of another type, so the picture never
        // has to change.
        auto* kind = new icons::SvgIcon(components::getContactIconInternal(contact_.contactType), {.height = 16});
        kind->setObjectName(QStringLiteral("kind"));
        row->addWidget(kind);
    }

    name_ = new TextOrIconWithAction(scope_, nameAction());
    name_->setObjectName(QStringLiteral("name"));
    row->addWidget(name_);

    // pin_ exists exactly when the contact has a PIN; sameParts() keeps this true across
    // rebinding, and rebind() relies on it when it reads the PIN.
    if (contact_.pin) {
        pin_ = new components::SafeTileQueryString(query_, QString::number(*contact_.pin),
                                                   {.unselectedTextColor = colours.grey()});
        pin_->setObjectName(QStringLiteral("pin"));
        row->addWidget(pin_);
    }
    row->addStretch(1);
    unread_ = new NewContactMessage(scope_, contact_, [this] { scope_.notifier(chatsProvider)->showChat(contact_); });
    row->addWidget(unread_);

    if (!selectable_) {
        // shortcuts_[i] belongs to contact_.numbers[i], the pairing rebind() uses to refresh them.
        for (std::size_t i = 0; i < contact_.numbers.size(); ++i) {
            auto* shortcut = new TextOrIconWithAction(scope_, shortcutAction(i));
            shortcut->setObjectName(QStringLiteral("number"));
            shortcuts_.push_back(shortcut);
            row->addWidget(shortcut);
        }
        // A tap changes only the favourites; the watch in followStar() brings the star in line
        // with them.
        star_ = new components::FavButton(favSize, false, [this](bool on) {
            const auto favourites = scope_.notifier(favouritesProvider(contact_.contactType));
            on ? favourites->addContact(contact_) : favourites->removeContact(contact_);
        });
        star_->setObjectName(QStringLiteral("star"));
        followStar();
        row->addWidget(star_);
        auto* arrow = new TurningArrow;
        arrow_ = arrow;
        row->addWidget(arrow);
    } else {
        auto* box = new SubscriptionBox(scope_, contact_);
        box->setObjectName(QStringLiteral("subscription"));
        row->addWidget(box);
    }
    return header;
}

TextOrIconAction ContactTile::nameAction() const {
    const auto& colours = styles::DesignStorage::colors();
    TextOrIconAction name{
        .hoverColor = colours.purple(),
        .normalColor = colours.nearBlack(),
        .size = 14,
        .text = QString::fromStdString(contact_.displayName),
        .maxWidth = static_cast<qreal>(nameMaxWidth(contact_.numbers.size(), selectable_)),
        .query = query_,
    };
    if (contact_.name) {
        name.tooltip = QString::fromStdString(*contact_.name);
        name.details = detailsFor(contact_, CallNumberType::sip, *contact_.name);
    } else {
        // An empty SIP user name would make the call "sip:@<domain>".
        name.onTap = [] {};
    }
    return name;
}

TextOrIconAction ContactTile::shortcutAction(std::size_t number) const {
    const auto& colours = styles::DesignStorage::colors();
    const nimbo::AddressNumber& shown = contact_.numbers[number];
    return {.details = detailsFor(contact_, components::callNumberTypeOf(shown.numberType), shown.number),
            .hoverColor = colours.purple(),
            .normalColor = colours.nearBlack(),
            .size = 15,
            .tooltip = QString::fromStdString(shown.number),
            .icon = components::getAddressNumberIcon(shown.numberType)};
}

void ContactTile::followStar() {
    // Started anew for each contact: the favourites need not change when the tile is rebound, so
    // the former watch would not run and the star would still show the last contact. The
    // assignment replaces that former watch.
    starWatch_ = scope_.watch([this](platform::state::Ref& ref) {
        const auto& ids = ref.watch(favouritesProvider(contact_.contactType));
        star_->setValue(std::find(ids.begin(), ids.end(), contact_.id) != ids.end());
    });
}

bool ContactTile::sameParts(const Contact& other) const {
    const auto kinds = [](const Contact& contact) {
        std::vector<nimbo::NumberType> kinds;
        for (const auto& number : contact.numbers) kinds.push_back(number.numberType);
        return kinds;
    };
    // The kinds are compared in order, so the same kinds in another order do not match. Equal
    // lists also have equal lengths, which keeps the shortcut indexes in range.
    return !selectable_ && other.contactType == contact_.contactType && other.pin.has_value() == contact_.pin.has_value() &&
           kinds(other) == kinds(contact_);
}

bool ContactTile::rebind(Contact contact, bool initiallyExpanded, std::optional<QString> query,
                         std::function<void(bool)> onExpansionChanged) {
    // Checked before anything is written, so a refusal leaves the tile as it was.
    if (!sameParts(contact)) return false;
    contact_ = std::move(contact);
    query_ = query.value_or(QString());
    onExpansionChanged_ = std::move(onExpansionChanged);
    // Set before the setExpanded() call below, so that opening a tile for a contact already known
    // as open is not reported.
    reportsExpansion_ = !initiallyExpanded;
    if (presence_) presence_->follow(contact_);
    name_->setAction(nameAction());
    if (pin_) {
        pin_->setText(QString::number(*contact_.pin));
        pin_->setQuery(query_);
    }
    unread_->follow(contact_);
    for (std::size_t i = 0; i < shortcuts_.size(); ++i) shortcuts_[i]->setAction(shortcutAction(i));
    followStar();
    // A tile that opens at once shows the new contact's rows in the body it
    // has when they are of the same kinds (making a body costs far more);
    // otherwise the body is made again when next opened. An open tile that
    // stays open keeps its height.
    if (body_ && !(initiallyExpanded && rebindBody())) dropBody();
    // Skipped only for an open tile that stays open with its body. Otherwise the tile is closed
    // directly, not through setExpanded(), which would animate and could report a closing to the
    // new contact's callback. arrow_ is set here, as sameParts() refuses selectable tiles.
    if (!(initiallyExpanded && expanded_ && body_)) {
        expanded_ = false;
        arrow_->setOpen(false);
        if (body_) {
            // A closing animation of the last contact may still be running and would go on
            // changing the height.
            bodyHeight_->stop();
            body_->setMaximumHeight(0);
        }
        if (initiallyExpanded) setExpanded(true);
    }
    // At once, not a few event-loop turns later: a reused row is painted next.
    activateLayouts(*this);
    return true;
}

void ContactTile::setExpanded(bool expanded) {
    // Setting the present state again neither restarts the animation nor calls the callback.
    if (expanded == expanded_) return;
    expanded_ = expanded;
    if (arrow_) arrow_->setOpen(expanded_);
    // Has to precede animateBody(), which uses the body and its animation without checking them.
    ensureBody();
    animateBody();
    if (reportsExpansion_ && onExpansionChanged_) onExpansionChanged_(expanded_);
}

void ContactTile::dropBody() {
    // Later: the rebinding may come from a tap inside the body.
    bodyHeight_->stop();
    // The animation goes with the body, because its handler writes to body_, which is null from
    // here on. ensureBody() makes both again.
    std::exchange(bodyHeight_, nullptr)->deleteLater();
    column_->removeWidget(body_);
    body_->hide();
    body_->setParent(nullptr);
    std::exchange(body_, nullptr)->deleteLater();
    // The entries point to widgets of the body being deleted.
    bodyRows_.clear();
}

void ContactTile::ensureBody() {
    if (body_) return;
    body_ = buildBody();
    // The body enters the column closed, so that the first opening starts from 0 instead of
    // flashing at full height.
    body_->setMaximumHeight(0);
    column_->addWidget(body_);
    bodyHeight_ = new QVariantAnimation(this);
    bodyHeight_->setEasingCurve(QEasingCurve::InOutQuad);
    connect(bodyHeight_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& height) { body_->setMaximumHeight(height.toInt()); });
}

void ContactTile::animateBody() {
    // The target comes from the size hint, since the present height is held down by the maximum
    // while the tile is closed or moving.
    const int full = body_->sizeHint().height();
    const int target = expanded_ ? full : 0;
    bodyHeight_->stop();
    const int ms = styles::animationMs(openMs);
    if (ms == 0) {
        body_->setMaximumHeight(target);
        return;
    }
    bodyHeight_->setDuration(ms);
    // Starts from where the height is now, so a click in mid-movement turns it round without a
    // jump: closing a body that has reached 50 of 120 runs from 50 to 0.
    bodyHeight_->setStartValue(body_->maximumHeight());
    bodyHeight_->setEndValue(target);
    bodyHeight_->start();
}

}  // namespace corvala

#include "moc_contact_tile.cpp"
