/*
 * Takes one campaign through loading, idle, calling and finished, and checks the panel's view and
 * text after each step. The test drives the notifier directly and moves a virtual clock, so the
 * delays pass without real waiting.
 */
#include "app/features/web_panels/screens/campaign_panel.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <algorithm>

#include "app/features/web_panels/state/campaign.h"
#include "app/session/instance/instance_handles.h"
#include "platform/virtual_scheduler.h"
#include "tests/support/screen_fixture.h"

namespace corvala {
namespace {

using namespace std::chrono_literals;

TEST(CampaignPanel, FollowsTheMachineAndCancelsOnlyACallThatHasAnId) {
    platform::VirtualScheduler clock;
    // Put in place before the screen and the machine exist, so that their timers are set on the
    // virtual clock.
    platform::ScopedScheduler useClock(clock);
    test_support::ScreenFixture screen(test_support::SignedIn::callOperator);
    const Campaign renewals{7, "Renewals"};
    auto& machine = *screen.scope().notifier(campaignProvider(renewals));
    machine.init();
    auto* panel = new CampaignPanel(screen.scope(), renewals);
    screen.mount(panel, QSize(test_support::mainColumnWidth, CampaignPanel::rowHeight));
    const auto shows = [&](const char* view, const QString& text) {
        EXPECT_EQ(panel->stateView()->objectName(), view);
        EXPECT_EQ(panel->stateText(), text);
    };
    shows("CampaignInitDisplay", "Loading campaign");
    clock.advance(CampaignNotifier::stepDelay);
    shows("CampaignIdleDisplay", "Waiting for user action");

    machine.initiateCall({1001, "Ivanov", "VIP"});
    shows("CampaignCallingDisplay", "Calling Ivanov");
    // Looks the button up in the current view at each click, as the view changes with the state.
    const auto cancel = [&] { panel->stateView()->findChild<QPushButton*>()->click(); };
    // No call id is known yet, so this click must hang up nothing; after setCallId(5) the same
    // click hangs up call 5 once.
    cancel();
    EXPECT_EQ(std::ranges::count(screen.calls.calls, "hangupCall(5)"), 0);
    machine.setCallId(5);
    cancel();
    EXPECT_EQ(std::ranges::count(screen.calls.calls, "hangupCall(5)"), 1);

    machine.finish();
    shows("CampaignFinishedDisplay", "Finished");
    // Nothing about the campaign changes: the text is read again on the panel's own beat.
    screen.scope().set(langProvider, std::string("ru"));
    clock.advance(CampaignPanel::repaintInterval);
    EXPECT_EQ(panel->stateText(), QString::fromUtf8("Кампания завершена"));
}

}  // namespace
}  // namespace corvala
