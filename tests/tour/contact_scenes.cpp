/*
 * Shows contact tiles in several states, a tile's context menu, and the chooser for transferring a
 * call to a contact. The contacts are built afresh by small functions, so one call can give the
 * scope a contact and a later call can give a tile an equal one. Calls and presence are written
 * into the scope before the tiles are created. The menu and the chooser are opened from a zero
 * timer, because they need the tile laid out in its window.
 */
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QTimer>
#include <QVBoxLayout>

#include "app/features/calls/state/calls.h"
#include "app/features/contacts/screens/contact_tile.h"
#include "app/features/contacts/screens/transfer_chooser.h"
#include "app/features/contacts/state/contact_presence.h"
#include "app/features/subscriptions/state/buddy_storage.h"
#include "app/services/sip/sip_state.h"
#include "platform/overlays/alert_host.h"
#include "platform/overlays/context_menu_host.h"
#include "scene_parts.h"
#include "scenes.h"

namespace tour {
namespace {

using corvala::Contact;
using corvala::ContactType;
using nimbo::NumberType;

// Accepts subscription requests and does nothing with them, so changing a subscription in a scene
// alters local state without reaching a SIP account.
class SilentAccount final : public corvala::SubscriptionAccount {
public:
    void subscribeTask(const std::string&, std::string_view, bool) override {}
};

// The fullest contact: an operator with a login, a pin and two kinds of number, giving the menu
// and the chooser several targets to list.
Contact colleague() {
    return {.id = 5, .contactType = ContactType::domainUsers, .displayName = "Boris Petrov", .name = "boris",
            .pin = 205, .domainName = "example.test", .isOperator = true,
            .numbers = {{.number = "+7 900 123-45-67", .numberType = NumberType::mobile},
                        {.number = "7000", .numberType = NumberType::office}}};
}

// A personal contact has no login name here but does have an email; no presence is set for it
// either.
Contact addressBookEntry() {
    return {.id = 9, .contactType = ContactType::personal, .displayName = "Anna Berg", .pin = 31,
            .email = "anna.berg@example.test", .domainName = "example.test",
            .numbers = {{.number = "+7 495 765-43-21", .numberType = NumberType::office},
                        {.number = "+7 916 000-11-22", .numberType = NumberType::mobile}}};
}

Contact quietColleague() {
    return {.id = 6, .contactType = ContactType::domainUsers, .displayName = "Olga Smirnova", .name = "olga",
            .pin = 207, .domainName = "example.test"};
}

// The tiles in a column at the top of a page that hosts their menus.
QWidget* tilesPage(std::initializer_list<QWidget*> tiles) {
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(2);
    for (QWidget* tile : tiles) column->addWidget(tile);
    column->addStretch();
    // The host wraps the whole page, so a menu opened on a tile has room beyond that tile.
    return new platform::overlays::ContextMenuHost(page(column));
}

// Puts two confirmed calls in the scope, 3 with a colleague and 4 with a group, with different
// talk times so the entries can be told apart. States and details are stored before the ids are
// listed, so a reader of the list finds both for each id.
void showCalls(ScreenFixture& fixture) {
    auto& scope = fixture.scope();
    const std::vector<std::pair<int, std::string>> calls = {{3, "Ivan Sokolov"}, {4, "Sales queue"}};
    for (const auto& [id, name] : calls) {
        scope.set(corvala::callStateProvider(id),
                  {.callId = id, .talkTime = id == 3 ? 125 : 42, .state = telvox::PjsipInvState::pjsipInvStateConfirmed});
        scope.set(corvala::callDetailsProvider(id),
                  {.contact = {.id = id, .contactType = id == 3 ? ContactType::domainUsers : ContactType::group,
                               .displayName = name}});
    }
    scope.set(corvala::callIdsProvider, std::vector<int>{3, 4});
    // Set by hand: the scene writes this flag itself instead of relying on it to follow from the
    // calls above.
    scope.set(corvala::isOneCallActiveProvider, true);
}

}  // namespace

std::vector<platform::state::Override> contactOverrides() {
    return {corvala::subscriptionAccountProvider.overrideWith(
        [](platform::state::Ref&) -> std::shared_ptr<corvala::SubscriptionAccount> {
            return std::make_shared<SilentAccount>();
        })};
}

QWidget* contactTiles(ScreenFixture& fixture) {
    auto& scope = fixture.scope();
    corvala::setContactPresence(scope, colleague(), nimbo::UserState::opTalking);
    corvala::setContactPresence(scope, quietColleague(), nimbo::UserState::online);
    scope.set(corvala::notificationTabProvider, corvala::SipNotificationType::presence);
    // Only the quiet colleague's subscription is changed, and the tiles are built afterwards. The
    // last two tiles pass the same arguments apart from the contact, so they show a changed
    // subscription next to an untouched one.
    scope.notifier(corvala::buddyStorageProvider(corvala::SipNotificationType::presence))
        ->changeContactSubState(quietColleague());
    return tilesPage({new corvala::ContactTile(scope, colleague()),
                      new corvala::ContactTile(scope, addressBookEntry(), true, QStringLiteral("an")),
                      new corvala::ContactTile(scope, quietColleague(), false, std::nullopt, true),
                      new corvala::ContactTile(scope, colleague(), false, std::nullopt, true)});
}

QWidget* contactMenu(ScreenFixture& fixture) {
    showCalls(fixture);
    auto* tile = new corvala::ContactTile(fixture.scope(), colleague());
    QWidget* content = tilesPage({tile});
    // The header's height and its place on the screen are known only after layout, so the event is
    // made in the timer. The tile is the timer's context, which drops the step if the tile is
    // deleted first.
    QTimer::singleShot(0, tile, [tile] {
        QWidget* header = tile->findChild<QWidget*>(QStringLiteral("header"));
        const QPoint at(120, header->height() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, header->mapToGlobal(at));
        // Sent straight to the header at half its height, as a right click there would arrive,
        // without moving the real pointer.
        QCoreApplication::sendEvent(header, &event);
    });
    return content;
}

QWidget* transferChooser(ScreenFixture& fixture) {
    showCalls(fixture);
    auto* tile = new corvala::ContactTile(fixture.scope(), colleague());
    QWidget* content = tilesPage({tile});
    // The fixture is captured by reference and must still exist when the timer fires. The alert
    // host is installed first, since the chooser is shown as an alert in the tile's window.
    QTimer::singleShot(0, tile, [tile, &fixture] {
        platform::overlays::AlertHost::install(*tile->window());
        corvala::transferToAlert(*tile, fixture.scope(), *tile->headerDetails());
    });
    return content;
}

}  // namespace tour
