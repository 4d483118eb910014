/*
 * Drives the tabbed web panel view over a fake browser plugin and checks what a user would see:
 * the tab bar, titles, shown page, spinner, busy bar and card error. A test opens panels through
 * the id notifiers, marks them ready through world_, mounts the view and then acts by a click, a
 * plugin event or a provider value. The view follows the scope's state, so many checks read
 * widgets and providers right after a change. Page events and plugin calls that may arrive later
 * are waited for with waitUntil. The card error's timeout runs on the virtual clock.
 */
#include "app/features/web_panels/screens/webview_view.h"

#include <gtest/gtest.h>

#include <QProgressBar>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include "app/features/web_panels/screens/card_overlay.h"
#include "app/features/web_panels/screens/webview_tab.h"
#include "app/features/web_panels/state/operator_card.h"
#include "app/session/account/domain.h"
#include "app/ui/components/elided_label.h"
#include "app/ui/components/spinlib.h"
#include "platform/virtual_scheduler.h"
#include "tests/support/fake_panel_world.h"
#include "tests/support/mid_flight.h"
#include "tests/support/recorded_log.h"
#include "tests/support/screen_fixture.h"
#include "webpane/webview.h"

namespace corvala {
namespace {

using test_support::testCurrentWebview;

// Members are destroyed from last to first, so their order matters: the clock and world_ stand
// before screen_, which is built with world_'s overrides. A test calls mountView before it uses a
// helper that reads view_.
class WebviewTabViewTest : public ::testing::Test {
protected:
    ~WebviewTabViewTest() override {
        // The pages' browser views go while the browsers' host lives.
        screen_.reset();
        // Objects released with deleteLater wait for an event loop to delete them. Sending these
        // events by hand destroys them now, before world_ goes with the other members.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    platform::state::Scope& scope() { return screen_->scope(); }
    std::shared_ptr<WebViewIdsNotifier> panels(WebviewUrlType type) { return scope().notifier(webviewIdsProvider(type)); }

    // Tests that use the account panel open it first, so it is page 0 and tab 0. It comes back
    // ready, so its page shows a browser view and not the spinner.
    WebviewId openAccount() {
        const WebviewId id = panels(WebviewUrlType::account)->addWebview(std::nullopt);
        world_.makeReady(scope(), id);
        return id;
    }

    // Panels may be opened before or after this call, as the view picks up later ones through the
    // scope. Only a plain pointer is kept, so a test that deletes the view itself must also clear
    // view_.
    Webview& mountView() {
        view_ = new Webview(scope());
        screen_->mount(view_, test_support::detailsPanelSize);
        return *view_;
    }

    // Reads the titles in tab order from the label inside each tab, not from QTabBar's own tab
    // text. Each tab must have a "tabTitle" label, since the search result is used directly.
    std::vector<QString> tabTitles() const {
        std::vector<QString> titles;
        for (int index = 0; index < view_->tabBar()->count(); ++index) {
            titles.push_back(tabPart<components::ElidedLabel>(index, "tabTitle")->text());
        }
        return titles;
    }

    // The parts of a tab live in the widget set as its left-side button. The result is null when
    // that widget has no child of this type and name, which is how a test shows that a tab has no
    // close button. The index must be that of an existing tab.
    template <typename Part>
    Part* tabPart(int index, const char* name) const {
        return view_->tabBar()->tabButton(index, QTabBar::LeftSide)->findChild<Part*>(name);
    }

    void clickTab(int index) { QTest::mouseClick(view_->tabBar(), Qt::LeftButton, {}, view_->tabBar()->tabRect(index).center()); }

    // In Qt a widget is visible only when its parents are visible too, so this can hold only for a
    // page that is itself on show.
    bool progressShown(int page) const { return view_->page(page)->findChild<QProgressBar*>()->isVisible(); }

    test_support::RecordedLog log_;
    platform::VirtualScheduler clock_;
    platform::ScopedScheduler useClock_{clock_};
    test_support::FakePanelWorld world_;
    // Optional, so that the destructor can end the screen ahead of the other members. The
    // initializer calls overrides(), which reads world_, so world_ has to be declared above it.
    std::optional<test_support::ScreenFixture> screen_{std::in_place, test_support::SignedIn::callOperator, "en",
                                                       overrides()};

    // The operator card is a real panel: it starts only with a card address from the domain's settings.
    std::vector<platform::state::Override> overrides() {
        nimbo::DomainSettings settings;
        settings.s112Type = 2;
        settings.s112Url = "https://card.test/";
        // The settings are added as a value that has already loaded, so the card address is there
        // at the first read.
        auto all = world_.overrides();
        all.push_back(domainSettingsProvider.overrideWithValue(
            platform::state::AsyncValue<std::optional<nimbo::DomainSettings>>::ofData(settings)));
        return all;
    }
    Webview* view_ = nullptr;
};

TEST_F(WebviewTabViewTest, TheTabBarShowsWhileInvitePanelsAreOpenWithTheirPageTitles) {
    const WebviewId account = openAccount();
    mountView();
    EXPECT_FALSE(view_->tabBar()->isVisible());
    EXPECT_NE(view_->page(0)->browserView(), nullptr);

    // The view is already mounted here, so the tab bar has to appear in response to the new panel.
    // Until the page reports a title, its tab reads "Loading...".
    const WebviewId invite = panels(WebviewUrlType::invite)->addWebview("https://crm.test/1");
    ASSERT_TRUE(view_->tabBar()->isVisible());
    EXPECT_EQ(tabTitles(), (std::vector<QString>{"Personal account", "Loading..."}));
    EXPECT_EQ(tabPart<QToolButton>(0, "closeTab"), nullptr);
    world_.makeReady(scope(), invite);
    world_.send(scope(), invite, {{"type", "titleChanged"}, {"value", "Client 4711"}});
    EXPECT_TRUE(test_support::waitUntil([&] { return tabTitles()[1] == "Client 4711"; }));
    // Opening an invite panel does not bring it to the front: the account page stays shown.
    EXPECT_EQ(view_->currentIndex(), 0);
    EXPECT_EQ(scope().read(allWebviewsProvider), (std::vector<WebviewId>{account, invite}));
}

TEST_F(WebviewTabViewTest, TabsAndTheHubSwitchTheShownPanel) {
    const WebviewId account = openAccount();
    const WebviewId invite = panels(WebviewUrlType::invite)->addWebview("https://crm.test/1");
    world_.makeReady(scope(), invite);
    mountView();

    // A click tells the hub which panel was chosen. Once page 1 is shown, page 0 gives up its
    // browser view.
    clickTab(1);
    EXPECT_EQ(world_.hub->told, (std::vector<std::optional<WebviewId>>{invite}));
    EXPECT_EQ(view_->currentIndex(), 1);
    EXPECT_EQ(view_->page(0)->browserView(), nullptr);
    EXPECT_NE(view_->page(1)->browserView(), nullptr);

    // The other direction: the current panel is set from outside the view, and both the page and
    // the tab bar must follow.
    scope().set(testCurrentWebview, account);
    EXPECT_EQ(view_->currentIndex(), 0);
    EXPECT_EQ(view_->tabBar()->currentIndex(), 0);
    scope().set(testCurrentWebview, invite);
    EXPECT_EQ(view_->currentIndex(), 1);
    // Hiding the left page's browser goes to the plugin.
    EXPECT_FALSE(world_.plugin.callsOf("setHidden").empty());
}

TEST_F(WebviewTabViewTest, ClosingTheLastInviteTabClosesItsPanelAndHidesTheTabBar) {
    const WebviewId account = openAccount();
    const WebviewId invite = panels(WebviewUrlType::invite)->addWebview("https://crm.test/1");
    world_.makeReady(scope(), invite);
    mountView();
    // The tab about to be closed is the shown one, so the view has to fall back to page 0 and give
    // it a browser view again.
    clickTab(1);

    tabPart<QToolButton>(1, "closeTab")->click();
    EXPECT_EQ(scope().read(allWebviewsProvider), std::vector<WebviewId>{account});
    EXPECT_FALSE(view_->tabBar()->isVisible());
    EXPECT_EQ(view_->currentIndex(), 0);
    EXPECT_NE(view_->page(0)->browserView(), nullptr);
    EXPECT_TRUE(test_support::waitUntil([&] { return !world_.plugin.callsOf("closeBrowser").empty(); }));
}

TEST_F(WebviewTabViewTest, ReloadLoadsThePanelsOwnAddressAgain) {
    openAccount();
    const WebviewId invite = panels(WebviewUrlType::invite)->addWebview("https://crm.test/1");
    world_.makeReady(scope(), invite);
    mountView();
    // The page moves away from the address its panel was opened with. The two now differ, so the
    // check can tell a reload of /1 from a reload of /elsewhere.
    world_.send(scope(), invite, {{"type", "urlChanged"}, {"value", "https://crm.test/elsewhere"}});

    tabPart<QToolButton>(1, "reloadTab")->click();
    EXPECT_TRUE(test_support::waitUntil([&] { return !world_.plugin.callsOf("loadUrl").empty(); }));
    EXPECT_EQ(world_.plugin.callsOf("loadUrl")[0].arguments, "https://crm.test/1");
}

TEST_F(WebviewTabViewTest, APageShowsASpinnerUntilReadyAndABusyBarWhileItLoads) {
    // openAccount is not used here, because it makes the panel ready at once and the spinner would
    // never be seen.
    const WebviewId account = panels(WebviewUrlType::account)->addWebview(std::nullopt);
    mountView();
    EXPECT_EQ(view_->page(0)->browserView(), nullptr);
    EXPECT_TRUE(view_->page(0)->findChild<components::CircularProgress*>()->isVisible());

    world_.makeReady(scope(), account);
    EXPECT_NE(view_->page(0)->browserView(), nullptr);
    EXPECT_FALSE(view_->page(0)->findChild<components::CircularProgress*>()->isVisible());
    EXPECT_FALSE(progressShown(0));
    // A loadingState of 0 shows the bar and 1 hides it again.
    world_.send(scope(), account, {{"type", "loadingState"}, {"value", 0}});
    EXPECT_TRUE(test_support::waitUntil([&] { return progressShown(0); }));
    world_.send(scope(), account, {{"type", "loadingState"}, {"value", 1}});
    EXPECT_TRUE(test_support::waitUntil([&] { return !progressShown(0); }));
}

// A panel closed (its tab closed, a sign-out) while its browser has not yet
// reported ready: the browser's late report is dropped quietly.
TEST_F(WebviewTabViewTest, APanelClosedMidFlightDropsTheLateAnswerQuietly) {
    // The steps below share these by reference: open fills in invite, and start saves browserId
    // for the answer step, which runs after the panel is gone.
    std::optional<WebviewId> invite;
    int64_t browserId = 0;
    const std::vector<test_support::MidFlightRow> rows = {
        {.name = "web panel load",
         .open =
             [&, this] {
                 openAccount();
                 invite = panels(WebviewUrlType::invite)->addWebview("https://crm.test/1");
                 mountView();
             },
         .start =
             [&, this] {
                 const auto panel = scope().notifier(webviewStateProvider(*invite));
                 // Not awaited, because the ready report is held back until the answer step. The
                 // wait below ends once the browser has an id, which is the half-open state this
                 // test needs.
                 runUnawaited(panel->initOrRefresh(), "test panel");
                 ASSERT_TRUE(test_support::waitUntil([&] { return panel->state().controller->browserId() != 0; }));
                 browserId = panel->state().controller->browserId();
             },
         .close =
             [&, this] {
                 delete view_;
                 view_ = nullptr;
                 panels(WebviewUrlType::invite)->removeWebviewById(*invite);
             },
         .answer =
             [&, this] {
                 // The event is addressed by the saved id, since the panel that held the
                 // controller has been removed.
                 world_.plugin.sendEvent(browserId, {{"type", "browserState"}, {"value", 1}});
                 QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                 QCoreApplication::processEvents();
             }},
    };
    test_support::runMidFlight(rows, log_.lines);
}

TEST_F(WebviewTabViewTest, ACardErrorClearsFiveSecondsAfterTheLatestError) {
    const WebviewId card = panels(WebviewUrlType::operatorCard)->addWebview(std::nullopt);
    world_.makeReady(scope(), card);
    mountView();
    const auto* overlay = view_->page(0)->findChild<CardCreationOverlay*>();
    const auto error = [&](const char* text) {
        scope().set(webViewProviderCardNewCardLoadingStateProvider,
                    WebViewProviderCardNewCardLoadingState{.isError = true, .text = text});
    };

    // With the first error at 0 s and the second at 4 s, the check at 8 s is past the first one's
    // five seconds, yet the overlay stays. It goes at 9 s, five seconds after the second.
    error("Card not created");
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_TRUE(overlay->showsError());
    clock_.advance(std::chrono::seconds(4));
    error("Card not created again");
    clock_.advance(std::chrono::seconds(4));
    EXPECT_EQ(overlay->text(), "Card not created again");
    EXPECT_TRUE(overlay->isVisible());
    clock_.advance(std::chrono::seconds(1));
    // The timeout empties the provider itself, so the error is gone from the state and not merely
    // hidden by the overlay.
    EXPECT_EQ(scope().read(webViewProviderCardNewCardLoadingStateProvider), std::nullopt);
    EXPECT_FALSE(overlay->isVisible());
}

}  // namespace
}  // namespace corvala
