#include "app/features/web_panels/screens/campaign_panel.h"
#include "app/features/web_panels/state/campaign.h"
#include "scenes.h"

namespace tour {
namespace {

const corvala::Campaign renewals{7, "Contract renewals, spring"};

// The panel over the campaign's machine, moved on to the scene's state by
// the steps the page and the call would take.
QWidget* campaignPanel(ScreenFixture& fixture, const std::function<void(corvala::CampaignNotifier&)>& steps) {
    steps(*fixture.scope().notifier(corvala::campaignProvider(renewals)));
    return new corvala::CampaignPanel(fixture.scope(), renewals);
}

}  // namespace

QWidget* campaignInit(ScreenFixture& fixture) {
    return campaignPanel(fixture, [](corvala::CampaignNotifier&) {});
}

QWidget* campaignIdle(ScreenFixture& fixture) {
    return campaignPanel(fixture, [](corvala::CampaignNotifier& machine) { machine.idle(); });
}

QWidget* campaignCalling(ScreenFixture& fixture) {
    return campaignPanel(fixture, [](corvala::CampaignNotifier& machine) {
        machine.idle();
        machine.initiateCall({.id = 1001, .name = "Konstantin Konstantinopolsky", .info = "VIP"});
        machine.setCallId(3);
    });
}

QWidget* campaignFinished(ScreenFixture& fixture) {
    return campaignPanel(fixture, [](corvala::CampaignNotifier& machine) { machine.finish(); });
}

}  // namespace tour
