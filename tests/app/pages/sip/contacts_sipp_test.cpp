// The contact tile dialling a colleague's PIN through the real SIP core.
#include <QTest>
#include <QVBoxLayout>
#include <regex>

#include "app/components/text_or_icon_action.h"
#include "app/pages/contacts/contact_tile.h"
#include "platform/overlays/context_menu_host.h"
#include "tests/app/pages/sip/sip_screen_fixture.h"

namespace corvala::test {
namespace {

using enum telvox::PjsipInvState;
using testsupport::waitUntil;

class ContactsThroughSipp : public SipScreenFixture {};

TEST_F(ContactsThroughSipp, TappingADomainUsersPinCallsThatPinAtTheDomain) {
    auto farEnd = answeringAs("205");
    const Contact colleague{.id = 5, .contactType = ContactType::domainUsers, .displayName = "Boris Petrov",
                            .name = "boris", .pin = 205, .domainName = domain};
    auto* tile = new ContactTile(scope(), colleague, true);
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->addWidget(tile);
    column->addStretch(1);
    mount(new platform::overlays::ContextMenuHost(page), QSize(600, 300));

    auto* pin = tile->findChild<QWidget*>(QStringLiteral("row-pin"))
                    ->findChild<components::TextOrIconWithAction*>(QStringLiteral("value"));
    QTest::mouseClick(pin, Qt::LeftButton, {}, pin->rect().center());
    const auto id = firstCall();
    ASSERT_TRUE(id);
    ASSERT_TRUE(waitUntil([&] { return stateOf(*id) == pjsipInvStateConfirmed; }));
    scope().read(callControlPortProvider)->hangupCall(*id);
    ASSERT_TRUE(farEnd->passed()) << "it got the BYE: " << farEnd->output();
    EXPECT_TRUE(std::regex_search(farEnd->messages(), std::regex("INVITE sip:205@127\\.0\\.0\\.1[;: ]")))
        << farEnd->messages();
}

}  // namespace
}  // namespace corvala::test
