#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "app/core/models/call_records.h"
#include "app/core/models/contact_records.h"
#include "platform/state/scope.h"
#include "platform/state/subscription.h"

class QVariantAnimation;
class QVBoxLayout;

namespace components {
class CopyIcon;
class FavButton;
class SafeTileQueryString;
}  // namespace components

namespace icons {
class SvgIcon;
}  // namespace icons

namespace corvala {

class ContactStateIcon;
class MenuRegion;
class NewContactMessage;
class TurningArrow;
class TextOrIconWithAction;
struct TextOrIconAction;

// The card of one contact in the contact lists. The header shows presence
// (domain users) or the kind's picture, the name (tap dials the SIP user
// name; a contact without one dials nothing), the PIN, the unread chats, a
// dialling shortcut per number and the favourite star; in a selectable tile
// (the subscription editor) the shortcuts give way to an empty place and the
// star to the subscription box, and the tile does not open. A click on the
// header opens the body: PIN, SIP user name, numbers and e-mail, each
// dialling (the e-mail: writing) and with its copy icon. Right clicks open
// the contact's menu (contact_menu.h).
//
// The tile is a list row: it holds no timer, builds its body only when first
// opened and watches only its own contact's presence, unread count,
// favourites and subscriptions. The expansion callback hears every change of
// the open state, but only from a tile built (or rebound) closed. A list
// reuses a tile that left its view for another contact of the same look.
class ContactTile : public QWidget {
    Q_OBJECT
public:
    ContactTile(platform::state::Scope& scope, Contact contact, bool initiallyExpanded = false,
                std::optional<QString> query = std::nullopt, bool selectable = false,
                std::function<void(bool)> onExpansionChanged = {}, QWidget* parent = nullptr);

    // Shows another contact as a new tile built with these arguments would,
    // in place; false (nothing changed) when that contact's header has other
    // parts (another kind, PIN or numbers) or the tile is selectable.
    bool rebind(Contact contact, bool initiallyExpanded, std::optional<QString> query,
                std::function<void(bool)> onExpansionChanged);

    const Contact& contact() const { return contact_; }
    bool isExpanded() const { return expanded_; }
    void setExpanded(bool expanded);

    // How wide the name may be, by the number of numbers.
    static int nameMaxWidth(std::size_t numbers, bool selectable);
    // What the header's menu and a tap on a number's row use.
    static CallDetails detailsFor(const Contact& contact, CallNumberType type, std::string number);
    // The header's menu: the SIP user name of a domain user, else the first
    // number, else none.
    std::optional<CallDetails> headerDetails() const;

private:

    QWidget* buildHeader();
    bool sameParts(const Contact& other) const;
    TextOrIconAction nameAction() const;
    TextOrIconAction shortcutAction(std::size_t number) const;
    void followStar();
    // One row of the open tile, and the widgets that show it.
    struct BodyRow {
        const char* name;
        QString icon;
        QString text;
        QString copied;
        std::optional<CallDetails> details;
        std::function<void()> onTap;
        bool menuEnabled;
    };
    struct BodyRowWidgets {
        const char* name;
        MenuRegion* region;
        icons::SvgIcon* icon;
        TextOrIconWithAction* value;
        components::CopyIcon* copy;
    };
    std::vector<BodyRow> bodyRows() const;
    QWidget* buildBody();
    BodyRowWidgets buildRow(const BodyRow& row);
    TextOrIconAction rowAction(const BodyRow& row) const;
    std::function<void(QPoint)> rowMenu(const BodyRow& row);
    // Shows the contact's rows in the body made for the last one when they
    // are rows of the same kinds; false when the body must be made anew.
    bool rebindBody();
    void dropBody();
    void ensureBody();
    void animateBody();

    platform::state::Scope& scope_;
    Contact contact_;
    QString query_;
    bool selectable_;
    bool reportsExpansion_;
    std::function<void(bool)> onExpansionChanged_;
    bool expanded_ = false;
    TurningArrow* arrow_ = nullptr;
    ContactStateIcon* presence_ = nullptr;
    TextOrIconWithAction* name_ = nullptr;
    components::SafeTileQueryString* pin_ = nullptr;
    NewContactMessage* unread_ = nullptr;
    std::vector<TextOrIconWithAction*> shortcuts_;
    components::FavButton* star_ = nullptr;
    platform::state::Subscription starWatch_;
    QVBoxLayout* column_ = nullptr;
    QWidget* body_ = nullptr;
    std::vector<BodyRowWidgets> bodyRows_;
    QVariantAnimation* bodyHeight_ = nullptr;
};

}  // namespace corvala
