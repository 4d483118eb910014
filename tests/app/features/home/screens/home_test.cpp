// The home page: what it shows for whom, what it tells an operator about the
// domain's settings and the service-bus sign-in, how pointer moves bring the
// user back from away, the unread-chat blink, sign-out and the call keys.
#include "app/features/home/screens/home.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QTextDocumentFragment>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>

#include "app/features/calls/screens/active_calls_expansion_panel.h"
#include "app/features/calls/state/dial_field.h"
#include "app/features/calls/state/failed_call.h"
#include "app/features/chats/state/chats_notifier.h"
#include "app/features/chats/state/unread_animation.h"
#include "app/features/contacts/screens/contact_tabs.h"
#include "app/features/history/screens/history_screen.h"
#include "app/features/home/screens/app_bar/corvala_app_bar.h"
#include "app/features/home/screens/call_control_intent.h"
#include "app/features/home/screens/dial/dialer.h"
#include "app/features/home/screens/unread_blink.h"
#include "app/features/operator/screens/operator_control.h"
#include "app/features/web_panels/screens/campaign_panel.h"
#include "app/hub/app_state_notifier.h"
#include "app/services/devices/app_devices.h"
#include "app/session/account/domain.h"
#include "app/session/account/pellix.h"
#include "app/session/instance/instance_handles.h"
#include "app/session/window/menu_key.h"
#include "app/shell/frame/routes.h"
#include "nimbo_api/errors.h"
#include "platform/overlays/alert_host.h"
#include "platform/router/router.h"
#include "platform/virtual_scheduler.h"
#include "tests/support/deployment_file.h"
#include "tests/support/event_loop.h"
#include "tests/support/main_instance.h"
#include "tests/support/screen_fixture.h"

namespace corvala {
namespace {

using test_support::SignedIn;
using DomainState = platform::state::AsyncValue<std::optional<nimbo::DomainSettings>>;
using TokenState = platform::state::AsyncValue<std::optional<nimbo::SuccessfulAuthResponse>>;

// Tests write these two cells through the fixture's scope. The overrides in HomeTest watch them,
// so a set reaches the page just as a change of the real provider would. Both start as a default
// AsyncValue, with neither data nor an error put in.
const auto domainSettings = platform::state::cell(DomainState{});
const auto serviceBusToken = platform::state::cell(TokenState{});

// Home as the router shows it, in a window of the main window's column
// size, with alerts; its call-control requests are journalled.
class HomeTest : public ::testing::Test {
protected:
    // The recorder is made the parent of the page, so it stands where requests that leave the page
    // arrive. Presence is set before Home is built, so the page meets it from its first moment.
    // The zero margins hand the page the full mounted size.
    explicit HomeTest(SignedIn who = SignedIn::callOperator)
        : screen(who, "en",
                 {domainSettingsProvider.overrideWith([](platform::state::Ref& ref) { return ref.watch(domainSettings); }),
                  pellixAuthProvider.overrideWith(
                      [](platform::state::Ref& ref) { return ref.watch(serviceBusToken); })}) {
        screen.settings().setPresence(true);
        root = new IntentRecorder;
        auto* column = new QVBoxLayout(root);
        column->setContentsMargins(0, 0, 0, 0);
        home = new Home(screen.scope());
        column->addWidget(home);
        platform::overlays::AlertHost::install(screen.mount(root, test_support::mainWindowSize));
    }

    // Records the call-control requests that reach it.
    class IntentRecorder : public QWidget {
    public:
        // Kept in order of arrival, so a test can compare the whole sequence and notice a request
        // too many.
        std::vector<std::string> intents;

    protected:
        // The type check has to come before the static_cast, which is valid only for a
        // CallControlIntent. Other events go on to QWidget, or the recorder would stop laying out
        // and painting. Accepting the event and returning true marks the request as handled here.
        bool event(QEvent* event) override {
            if (event->type() != CallControlIntent::eventType()) return QWidget::event(event);
            intents.push_back(static_cast<CallControlIntent*>(event)->answer() ? "answer" : "hang up");
            event->accept();
            return true;
        }
    };

    // Hands out the fixture's own vector and not a copy: clearing it in a test drops what came
    // before, and later calls show up through the same reference.
    std::vector<std::string>& journal() { return screen.calls.calls; }
    std::shared_ptr<AppStateNotifier> hub() { return screen.scope().notifier(appStateControllerProvider); }
    // The title and description of each open alert, once queued work ran.
    std::vector<std::pair<std::string, std::string>> alerts() {
        // Alerts may be opened by queued work, so the queue is run before looking.
        QCoreApplication::processEvents();
        std::vector<std::pair<std::string, std::string>> shown;
        for (const auto& alert : platform::overlays::AlertHost::of(home)->openAlerts()) {
            QStringList texts;
            for (const auto* label : alert.card()->findChildren<QLabel*>()) {
                // Label text may hold markup, so it is reduced to plain text before comparing.
                // Labels without text are skipped and do not shift the positions: the first text
                // found counts as the title, the second as the description.
                const QString text = QTextDocumentFragment::fromHtml(label->text()).toPlainText();
                if (!text.isEmpty()) texts << text;
            }
            // QStringList::value gives an empty string past the end, so an alert with a title
            // alone becomes {title, ""} and does not fail on a missing index.
            shown.emplace_back(texts.value(0).toStdString(), texts.value(1).toStdString());
            // Dismissing what was read means that the next call reports only alerts opened since.
            // The table tests rely on this to keep one case's alerts out of the next, and the
            // "told once" tests to see that nothing returns.
            alert.dismiss();
        }
        return shown;
    }
    std::size_t readyRequests() {
        // Matches the whole journal entry, spelling and argument included; a request with false is
        // not counted.
        return std::count(journal().begin(), journal().end(), std::string("readyToRecieveCalls(true)"));
    }

    // The order of these members matters. The virtual clock and its installation come before the
    // instance and the screen, so both are built under it and destroyed while it still exists. The
    // constructor body then fills the two pointers.
    platform::VirtualScheduler clock;
    platform::ScopedScheduler useClock{clock};
    test_support::MainInstance main;
    test_support::ScreenFixture screen;
    IntentRecorder* root = nullptr;
    Home* home = nullptr;
};

// The three addresses are of one type and go in the order card, bus, broker; swapping two of them
// still compiles but tests another setting.
nimbo::DomainSettings settingsOf(std::int64_t cardType, std::string card, std::string bus, std::string broker) {
    nimbo::DomainSettings settings;
    settings.s112Type = cardType;
    settings.s112Url = std::move(card);
    settings.pellixUrl = std::move(bus);
    settings.rabbitUrl = std::move(broker);
    return settings;
}

// TEST_F builds its fixture without arguments, so the other kind of session needs a class of its
// own.
class UserHomeTest : public HomeTest {
protected:
    UserHomeTest() : HomeTest(SignedIn::user) {}
};

TEST_F(UserHomeTest, AUserSeesNoPanelAndTheListAndDialAreaFollowTheirSwitches) {
    EXPECT_EQ(home->panel(), nullptr);
    EXPECT_EQ(home->appBar().height(), CorvalaAppBar::barHeight);
    EXPECT_NE(qobject_cast<ContactTabs*>(home->list()), nullptr);
    screen.scope().set(menuKeyProvider, MenuKey::history);
    EXPECT_NE(qobject_cast<HistoryScreen*>(home->list()), nullptr);
    for (const bool keypad : {true, false}) {
        screen.scope().set(dialpadVisibilityProvider, keypad);
        // The height is read only after queued layout work has run; before that the dial area
        // could still have its former size.
        QCoreApplication::processEvents();
        EXPECT_EQ(home->dialer().height(), keypad ? 275 : 130);
    }
    // The list takes the height the others leave.
    EXPECT_EQ(home->dialer().geometry().bottom(), home->height() - 1);
    // Holds only because this test never clears the journal: the entry must be the very first
    // since the fixture was built.
    EXPECT_EQ(journal().front(), "setEndpointReady(true)");
}

// In a short window the list gives up its height, down to none, before the
// dial area and its call buttons lose any of theirs.
TEST_F(UserHomeTest, InAShortWindowTheListShrinksAndTheDialAreaStaysWhole) {
    // With the keypad shown the dial area is at its taller size, 275 instead of 130, which leaves
    // the list the least room.
    screen.scope().set(dialpadVisibilityProvider, true);
    for (const MenuKey list : {MenuKey::contacts, MenuKey::history}) {
        screen.scope().set(menuKeyProvider, list);
        for (const int height : {560, 450}) {
            screen.window()->setFixedSize(425, height);
            QCoreApplication::processEvents();
            // QRect::bottom is y + height - 1, so a dial area ending exactly at the page's edge
            // gives home->height() - 1. A larger value would mean that its lower part is cut off.
            EXPECT_EQ(home->dialer().geometry().bottom(), home->height() - 1) << height;
        }
    }
}

TEST_F(HomeTest, AnOperatorSeesTheOperatorPanelAndTheCampaignPanelWhileACampaignRuns) {
    EXPECT_NE(qobject_cast<OperatorControl*>(home->panel()), nullptr);
    // The panel is checked right after the hub's change, with no event processing between: the
    // page has to swap it at once, and back again when the campaign ends.
    hub()->startNewCampaign(Campaign{.id = 7, .name = "Renewals"});
    EXPECT_NE(qobject_cast<CampaignPanel*>(home->panel()), nullptr);
    hub()->finishCampaign();
    EXPECT_NE(qobject_cast<OperatorControl*>(home->panel()), nullptr);
}

TEST_F(HomeTest, DomainSettingsTellTheOperatorWhatIsMissing) {
    const std::string cardAlert = "Error loading card";
    struct Case {
        const char* name;
        DomainState settings;
        std::vector<std::pair<std::string, std::string>> alerts;
        std::size_t ready;
    };
    const auto failure = std::make_exception_ptr(std::runtime_error("no settings"));
    // An operator who is told of a missing address is also marked ready, and so is one whose
    // settings fail. Card type 1 needs only the card address, while type 2 needs the bus and
    // broker too, and only the first one missing is named. The last case counts 2: one request for
    // the missing card address in the earlier settings and one for the failure.
    const Case cases[] = {
        {"card type 2 with every address", DomainState::ofData(settingsOf(2, "https://card", "https://bus", "amqp://b")),
         {}, 0},
        {"card type 1 without card address", DomainState::ofData(settingsOf(1, "", "", "")),
         {{cardAlert, "Card URL was not set in domain settings"}}, 1},
        {"card type 1 without bus addresses", DomainState::ofData(settingsOf(1, "https://card", "", "")), {}, 0},
        {"card type 2 without bus addresses", DomainState::ofData(settingsOf(2, "https://card", "", "")),
         {{cardAlert, "Tarnell ESB URL was not set in domain settings"}}, 1},
        {"card type 2 without broker", DomainState::ofData(settingsOf(2, "https://card", "https://bus", "")),
         {{cardAlert, "Rabbit URL was not set in domain settings"}}, 1},
        {"card type 0", DomainState::ofData(settingsOf(0, "", "", "")), {}, 0},
        {"a failure", DomainState{}.withError(failure), {}, 1},
        {"a failure with earlier settings", DomainState::ofData(settingsOf(1, "", "", "")).withError(failure),
         {{cardAlert, "Card URL was not set in domain settings"}}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Going back to the default value first makes the case's settings a real change. The
        // journal is cleared after that step, so that requests caused by the reset do not count
        // for the case.
        screen.scope().set(domainSettings, DomainState{});
        journal().clear();
        screen.scope().set(domainSettings, c.settings);
        EXPECT_EQ(alerts(), c.alerts);
        EXPECT_EQ(readyRequests(), c.ready);
    }
}

// Settings and a sign-in failure that would alert an operator leave a user alone. Only the failed
// settings produce a request, hence the count going from 0 to 1.
TEST_F(UserHomeTest, AUserIsOnlyMarkedReadyWhenTheSettingsFail) {
    screen.scope().set(domainSettings, DomainState::ofData(settingsOf(2, "", "", "")));
    screen.scope().set(serviceBusToken, TokenState{}.withError(std::make_exception_ptr(std::runtime_error("down"))));
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(readyRequests(), 0u);
    screen.scope().set(domainSettings, DomainState{}.withError(std::make_exception_ptr(std::runtime_error("x"))));
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(readyRequests(), 1u);
}

TEST_F(HomeTest, AFailedServiceBusSignInIsReportedUnderErrorLoadingData) {
    // Complete settings of card type 2 come first, because the sign-in result is reported to the
    // operator only under that type, as the second loop shows.
    screen.scope().set(domainSettings, DomainState::ofData(settingsOf(2, "https://card", "https://bus", "amqp://b")));
    const std::string title = "Error loading data";
    const std::string noToken = "No token received from Tarnell ESB";
    struct Case {
        const char* name;
        TokenState token;
        std::vector<std::pair<std::string, std::string>> alerts;
    };
    // Only the exception that carries a status puts it in the text. Another failure reads the same
    // as an empty token, while an absent reply is no failure and stays silent.
    const Case cases[] = {
        {"empty token", TokenState::ofData(nimbo::SuccessfulAuthResponse{}), {{title, noToken}}},
        {"status 401",
         TokenState{}.withError(std::make_exception_ptr(nimbo::ApiReturnedPellixException(401))),
         {{title, "Error authenticating in Tarnell ESB: status code 401"}}},
        {"another failure", TokenState{}.withError(std::make_exception_ptr(std::runtime_error("down"))),
         {{title, noToken}}},
        {"a token", TokenState::ofData(nimbo::SuccessfulAuthResponse{.accessToken = "t"}), {}},
        {"no reply", TokenState::ofData(std::nullopt), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        screen.scope().set(serviceBusToken, TokenState{});
        screen.scope().set(serviceBusToken, c.token);
        EXPECT_EQ(alerts(), c.alerts);
    }
    // Without card type 2, type 1 leaves the operator be and any other marks him ready.
    for (const auto& [cardType, ready] : {std::pair{1, 0u}, std::pair{0, 1u}}) {
        screen.scope().set(domainSettings, DomainState::ofData(settingsOf(cardType, "https://card", "", "")));
        // Cleared after the settings are in place, so the count covers only what the token causes.
        journal().clear();
        screen.scope().set(serviceBusToken, TokenState::ofData(nimbo::SuccessfulAuthResponse{}));
        EXPECT_TRUE(alerts().empty());
        EXPECT_EQ(readyRequests(), ready) << cardType;
        // Without this reset the next round would set an equal token, which might not count as a
        // change.
        screen.scope().set(serviceBusToken, TokenState{});
    }
}

TEST_F(UserHomeTest, ARefusedCallIsShownOnceWithTheTextOfItsStatusAndTheNumber) {
    using enum telvox::PjsipStatusCode;
    // The status chooses the title and the number becomes the description. Showing the alert
    // empties the provider, which is why the final call finds nothing.
    screen.scope().set(failedCallProvider, FailedCall{"999", pjsipScBadRequest});
    EXPECT_EQ(alerts(), (std::vector<std::pair<std::string, std::string>>{{"System error", "999"}}));
    EXPECT_EQ(screen.scope().read(failedCallProvider), std::nullopt);
    screen.scope().set(failedCallProvider, FailedCall{"200", pjsipScBusyHere});
    EXPECT_EQ(alerts(), (std::vector<std::pair<std::string, std::string>>{{"Busy", "200"}}));
    EXPECT_TRUE(alerts().empty());
}

TEST_F(UserHomeTest, MissingSoundDevicesAreToldOnceInTheUsersLanguage) {
    screen.scope().set(missingSoundDeviceProvider, true);
    EXPECT_EQ(alerts(), (std::vector<std::pair<std::string, std::string>>{
                            {"No microphone or speaker was found: calls will have no sound", ""}}));
    // The page lowers the flag once it has told the user; a flag left up could bring the alert
    // back.
    EXPECT_FALSE(screen.scope().read(missingSoundDeviceProvider));
    EXPECT_TRUE(alerts().empty());
}

// A sign-out replaces the home page with the sign-in form: what the home page
// told of the session goes with it.
TEST_F(UserHomeTest, TheHomePagesAlertsCloseWithIt) {
    // The host is looked up while the page exists, since the lookup starts from it, and is used
    // again after the page is gone.
    auto* host = platform::overlays::AlertHost::of(home);
    screen.scope().set(missingSoundDeviceProvider, true);
    screen.scope().set(failedCallProvider, FailedCall{"999", telvox::PjsipStatusCode::pjsipScBadRequest});
    // The queue is run directly here: alerts() would dismiss both alerts and leave nothing for the
    // page's end to close.
    QCoreApplication::processEvents();
    ASSERT_EQ(host->openAlerts().size(), 2u);
    // Deleting a child widget also takes it out of its parent, so the fixture does not delete it a
    // second time.
    delete home;
    QCoreApplication::processEvents();
    EXPECT_TRUE(host->openAlerts().empty());
}

TEST_F(HomeTest, PointerMovesBelowTheAppBarBringTheOperatorBackFromAway) {
    // The move, and what it asked of the port done by the hub, as the real port does.
    const auto moveOver = [&](QWidget& widget) {
        const std::size_t before = journal().size();
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), widget.mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &move);
        // An index is used and the size read anew on each pass, because the hub's own work may
        // append to the journal and so invalidate iterators.
        for (std::size_t i = before; i < journal().size(); ++i) {
            if (journal()[i] == "createCheckLock") hub()->createCheckLock();
            if (journal()[i] == "refreshTimerForAwayStatus") hub()->refreshTimerForAwayStatus();
            if (journal()[i] == "updatePresence(Online)") hub()->updatePresence(preloadedStatuses()[0]);
        }
    };
    const auto presence = [&] { return hub()->state().appPresence.value_or(AppPresence{}).statusText; };
    // One second on the virtual clock lets the lock taken by one move run out, so that it does not
    // hold back the next part.
    const auto unlock = [&] { clock.advance(std::chrono::seconds(1)); };

    hub()->updatePresence(AppPresence{.statusText = "away"});
    moveOver(*home->list());
    EXPECT_EQ(presence(), "away") << "not ready for calls";
    unlock();

    hub()->updatePresence(AppPresence{.statusText = "op_away"});
    moveOver(home->appBar());
    EXPECT_EQ(presence(), "op_away") << "over the app bar";
    moveOver(home->dialer());
    EXPECT_EQ(presence(), "Online");
    unlock();

    // Twelve moves, 250 ms apart, span three seconds. The moves at 0, 1000 and 2000 ms find no
    // lock and refresh the timer; the three after each are held back, which gives 3 refreshes and
    // not 12.
    journal().clear();
    for (int second = 0; second < 3; ++second) {
        for (int step = 0; step < 4; ++step) {
            moveOver(*home->list());
            clock.advance(std::chrono::milliseconds(250));
        }
    }
    EXPECT_EQ(std::count(journal().begin(), journal().end(), std::string("refreshTimerForAwayStatus")), 3);
}

TEST_F(HomeTest, TheUnreadMarkerBlinksWhileChatsHaveUnreadMessages) {
    const auto chats = screen.scope().notifier(chatsProvider);
    const UnreadBlink& blink = home->unreadBlink();
    EXPECT_FALSE(blink.running());
    chats->unreadMessagesControl("chat-1", 3);
    EXPECT_TRUE(blink.running());
    // The animation runs on real time and not on the virtual clock, so the test waits for it. It
    // must be past 100 ms for the next check to mean anything: a restart would fall back to 0,
    // below the value noted.
    ASSERT_TRUE(test_support::waitUntil([&] { return blink.animation().currentTime() > 100; }));
    const int before = blink.animation().currentTime();
    chats->unreadMessagesControl("chat-1", 4);
    EXPECT_GE(blink.animation().currentTime(), before) << "restarted";
    chats->unreadMessagesControl("chat-1", 0);
    EXPECT_FALSE(blink.running());
    EXPECT_EQ(blink.animation().state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(screen.scope().read(unreadMessagesAnimationProvider), 0.0);
}

// Four key presses give three requests. Escape clears the number and still asks to hang up, and
// Return on the emptied field asks to answer. Return with Shift asks for nothing, and an Escape
// that repeats while held asks to hang up again.
TEST_F(HomeTest, ReturnAndEscapeThatNothingTookAskToAnswerAndToHangUp) {
    home->dialer().setFocus();
    screen.scope().set(dialNumberProvider, std::string("55"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(screen.scope().read(dialNumberProvider), "") << "the dial area clears the number first";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // an empty number alerts and passes on
    alerts();
    QTest::keyClick(home, Qt::Key_Return, Qt::ShiftModifier);
    // Built by hand because the last argument marks the press as an auto-repeat, which keyClick
    // does not offer.
    QKeyEvent held(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(home, &held);
    EXPECT_EQ(root->intents, (std::vector<std::string>{"hang up", "answer", "hang up"}));
}

TEST(HomeRoute, SigningOutLeadsToTheSignInPage) {
    platform::VirtualScheduler clock;
    platform::ScopedScheduler useClock{clock};
    test_support::DeploymentFile deployment;
    test_support::MainInstance main;
    test_support::ScreenFixture screen(SignedIn::user);
    // Declared last, so the router and its pages are destroyed before the scope they were built
    // from.
    platform::router::Router router(getRoutes(screen.scope()));
    router.go("/");
    QWidget* top = router.mounted().back();
    ASSERT_TRUE(qobject_cast<Home*>(top) || top->findChild<Home*>());
    screen.scope().set(authorizationDataProvider, nullptr);
    // The redirect need not be finished when the session is cleared, so the location is awaited.
    EXPECT_TRUE(test_support::waitUntil([&] { return router.location() == "/login"; }));
}

}  // namespace
}  // namespace corvala
