// The contact lists dialling a colleague's PIN and a group's PIN, and the
// subscription box subscribing to a colleague's presence, through the real
// SIP core.
#include <QTest>
#include <QVBoxLayout>

#include "app/features/calls/screens/text_or_icon_action.h"
#include "app/features/calls/state/calls.h"
#include "app/features/contacts/screens/contact_groups.h"
#include "app/features/contacts/screens/contact_tile.h"
#include "app/features/contacts/screens/group_header.h"
#include "app/features/contacts/screens/subscription_box.h"
#include "platform/overlays/context_menu_host.h"
#include "tests/app/shell/sip/sip_screen_fixture.h"

namespace corvala {
namespace {

using test_support::waitUntil;

// Clicks on a colleague's PIN, a group's PIN and a subscription box, and checks that each reaches
// the SIP side. Each test builds its contact in code, mounts the widget inside a ContextMenuHost
// and finds the part to click by type or object name. The PIN tests start the answering far end
// before the click and finish with hangUpOnceAnswered, while the subscription test reads the
// registrar's log.
class ContactsThroughSipp : public SipScreenFixture {};

TEST_F(ContactsThroughSipp, TappingADomainUsersPinCallsThatPinAtTheDomain) {
    auto farEnd = answeringAs("205");
    // The name and the id differ from the PIN, so a call that reaches 205 shows that the PIN was
    // dialled.
    const Contact colleague{.id = 5, .contactType = ContactType::domainUsers, .displayName = "Boris Petrov",
                            .name = "boris", .pin = 205, .domainName = domain};
    auto* tile = new ContactTile(scope(), colleague, true);
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->addWidget(tile);
    // The stretch takes up the spare height of the page, so the tile keeps its own height at the
    // top.
    column->addStretch(1);
    mount(new platform::overlays::ContextMenuHost(page), QSize(test_support::mainColumnWidth, 300));

    // The value is looked up inside row-pin, so that the value of another row cannot be taken for
    // it.
    auto* pin = tile->findChild<QWidget*>(QStringLiteral("row-pin"))
                    ->findChild<TextOrIconWithAction*>(QStringLiteral("value"));
    QTest::mouseClick(pin, Qt::LeftButton, {}, pin->rect().center());
    hangUpOnceAnswered(*farEnd, "205");
}

TEST_F(ContactsThroughSipp, TappingAGroupsPinCallsThatPinAsAPinCall) {
    auto farEnd = answeringAs("500");
    const Contact colleague{.id = 5, .contactType = ContactType::domainUsers, .displayName = "Boris Petrov",
                            .name = "boris", .pin = 205, .domainName = domain};
    // The group's PIN, 500, differs from its member's 205, so dialling the member by mistake would
    // not reach the far end registered as 500.
    const ContactGroup support{.id = 1, .displayName = "Support", .childNum = 1, .contactType = ContactType::domainUsers,
                               .contacts = {colleague}, .domainName = domain, .groupPin = 500};
    auto* groups = new ContactGroups(scope(), sharedList(std::vector<ContactGroup>{support}), std::nullopt, false);
    mount(new platform::overlays::ContextMenuHost(groups), QSize(test_support::mainColumnWidth, 300));

    GroupHeader* header = nullptr;
    // The header may appear only some time after the list is built. The predicate stores what it
    // finds, so header is set once the wait succeeds.
    ASSERT_TRUE(waitUntil([&] { return (header = groups->findChild<GroupHeader*>()) != nullptr; }));
    auto* pin = header->findChild<TextOrIconWithAction*>(QStringLiteral("pin"));
    ASSERT_NE(pin, nullptr);
    QTest::mouseClick(pin, Qt::LeftButton, {}, pin->rect().center());
    const auto id = firstCall();
    ASSERT_TRUE(id);
    // The details hold the kind of number beside the number itself, which shows that 500 was
    // dialled as a PIN and not as an ordinary number.
    const CallNumber dialled = scope().read(callDetailsProvider(*id)).number;
    EXPECT_EQ(dialled.type, CallNumberType::pin);
    EXPECT_EQ(dialled.number, "500");
    hangUpOnceAnswered(*farEnd, "500");
}

TEST_F(ContactsThroughSipp, TickingAColleaguesBoxSubscribesToItsPresenceAtThePresenceServer) {
    // No PIN is given and the id is 13, so the 103 in the expected subscription can only come from
    // the name.
    const Contact colleague{.id = 13, .contactType = ContactType::domainUsers, .displayName = "Ivan Petrov",
                            .name = "103", .domainName = domain};
    auto* tile = new ContactTile(scope(), colleague, false, std::nullopt, true);
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->addWidget(tile);
    column->addStretch(1);
    mount(new platform::overlays::ContextMenuHost(page), QSize(test_support::mainColumnWidth, 300));

    auto* box = tile->findChild<SubscriptionBox*>(QStringLiteral("subscription"));
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    // The tick is expected as soon as the click returns, while the SUBSCRIBE has to travel to the
    // server and is waited for.
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(waitUntil([&] {
        // The line names both ends: 103 is the colleague watched and 101 is the user who
        // subscribes.
        return registrar.log().find("SUBSCRIBE received for sip:103@127.0.0.1 from sip:101@127.0.0.1") !=
               std::string::npos;
    })) << registrar.log();
}

}  // namespace
}  // namespace corvala
