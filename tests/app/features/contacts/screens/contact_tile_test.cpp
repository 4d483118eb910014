#include "app/features/contacts/screens/contact_tile.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/features/calls/screens/text_or_icon_action.h"
#include "app/features/calls/state/calls.h"
#include "app/features/calls/state/outgoing_call.h"
#include "app/features/calls/state/transfer.h"
#include "app/features/contacts/screens/contact_decorations.h"
#include "app/features/contacts/screens/mail_link.h"
#include "app/features/contacts/screens/subscription_box.h"
#include "app/features/contacts/state/contact_presence.h"
#include "app/features/contacts/state/directory.h"
#include "app/features/contacts/state/favourites.h"
#include "app/features/subscriptions/state/buddy_storage.h"
#include "app/hub/app_state_notifier.h"
#include "app/hub/hub_parts.h"
#include "app/services/sip/sip_state.h"
#include "app/session/instance/instance_handles.h"
#include "app/ui/components/copy_icon.h"
#include "app/ui/components/fav_button.h"
#include "app/ui/components/safe_string_with_query.h"
#include "app/ui/components/status.h"
#include "platform/overlays/alert_host.h"
#include "tests/app/features/contacts/screens/recording_subscription_account.h"
#include "tests/support/context_menu.h"
#include "tests/support/fake_hooks.h"
#include "tests/support/recorded_log.h"
#include "tests/support/screen_fixture.h"

using namespace test_support;

namespace corvala {
namespace {

using enum telvox::PjsipInvState;
using nimbo::NumberType;

class RecordingLauncher final : public UrlLauncher {
public:
    bool openUrl(const QUrl& url) override {
        opened.push_back(url);
        return succeeds;
    }
    bool succeeds = true;
    std::vector<QUrl> opened;
};

nimbo::AddressNumber number(const std::string& digits, NumberType type) {
    return {.number = digits, .numberType = type};
}

Contact domainUser(std::int64_t id = 5, std::vector<nimbo::AddressNumber> numbers = {}) {
    return {.id = id, .contactType = ContactType::domainUsers, .displayName = "Boris Petrov", .name = "boris",
            .pin = 205, .domainName = "example.test", .isOperator = true, .numbers = std::move(numbers)};
}

Contact personalContact(std::vector<nimbo::AddressNumber> numbers = {}, std::optional<std::int64_t> pin = std::nullopt) {
    return {.id = 9, .contactType = ContactType::personal, .displayName = "Anna Berg", .pin = pin,
            .email = "anna@x.test", .domainName = "example.test", .numbers = std::move(numbers)};
}

// A contact tile in a window with its menu host and alerts, over a signed-in
// scope (user 101 of example.test) with the fake call-control port, the
// recording hooks, a recording subscription account and a URL launcher
// that answers as told.
class ContactTileTest : public ::testing::Test {
protected:
    // The tile alone in the window, replacing the one shown before.
    ContactTile* show(const Contact& contact, bool expanded = false, bool selectable = false,
                               std::function<void(bool)> onExpansion = {}) {
        window.reset();
        tile = new ContactTile(scope, contact, expanded, std::nullopt, selectable, std::move(onExpansion));
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        column->addWidget(tile);
        column->addStretch(1);
        window =
            mountInWindow(new platform::overlays::ContextMenuHost(page), QSize(test_support::mainColumnWidth, 400));
        platform::overlays::AlertHost::install(*window);
        return tile;
    }

    template <typename W = QWidget>
    W* part(const char* name) const {
        return tile->findChild<W*>(QString::fromLatin1(name));
    }
    void tap(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

    void choose(QWidget* widget, const QString& text) {
        test_support::menuTextsAt(widget);
        for (QAction* action : platform::overlays::ContextMenuHost::of(widget)->openMenu()->actions()) {
            if (action->text() == text) action->trigger();
        }
        QApplication::processEvents();
    }

    void setCalls(const std::vector<std::pair<CallState, std::string>>& calls) {
        std::vector<int> ids;
        for (const auto& [call, name] : calls) {
            ids.push_back(call.callId);
            scope.set(callStateProvider(call.callId), call);
            scope.set(callDetailsProvider(call.callId),
                      CallDetails{.contact = {.id = call.callId, .contactType = ContactType::domainUsers,
                                              .displayName = name}});
        }
        scope.set(callIdsProvider, ids);
        scope.set(isOneCallActiveProvider, !calls.empty());
    }
    std::size_t alertsOpen() { return platform::overlays::AlertHost::of(tile)->openAlerts().size(); }

    std::vector<platform::state::Override> overrides() {
        auto handles = hooks.overrides();
        handles.push_back(subscriptionAccountProvider.overrideWith(
            [this](platform::state::Ref&) -> std::shared_ptr<SubscriptionAccount> { return account; }));
        handles.push_back(urlLauncherProvider.overrideWith(
            [this](platform::state::Ref&) -> std::shared_ptr<UrlLauncher> { return launcher; }));
        handles.push_back(allContactsProvider.overrideWith(
            [](platform::state::Ref&) { return platform::state::AsyncValue<ContactList>{}; }));
        handles.push_back(allContactGroupsProvider.overrideWith(
            [](platform::state::Ref&) { return platform::state::AsyncValue<ContactGroupList>{}; }));
        return handles;
    }

    test_support::RecordedLog log;
    HookFakes hooks;
    std::shared_ptr<RecordingSubscriptionAccount> account = std::make_shared<RecordingSubscriptionAccount>();
    std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
    ScreenFixture screen{SignedIn::user, "en", overrides()};
    platform::state::Scope& scope = screen.scope();
    std::vector<std::string>& journal = screen.calls.calls;
    std::unique_ptr<QWidget> window;
    ContactTile* tile = nullptr;
};

TEST_F(ContactTileTest, TheHeaderShowsPresenceOrKindTheNameAndPinAndOneShortcutPerNumber) {
    setContactPresence(scope, domainUser(), nimbo::UserState::opTalking);
    show(domainUser(5, {number("+15550100", NumberType::mobile), number("7000", NumberType::office)}));
    auto* presence = tile->findChild<ContactStateIcon*>();
    ASSERT_NE(presence, nullptr);
    const auto decor = components::userStateDecor(nimbo::UserState::opTalking);
    EXPECT_EQ(presence->circleColour(), decor.color);
    ASSERT_TRUE(decor.icon);
    EXPECT_EQ(presence->statusIcon(), *decor.icon);
    setContactPresence(scope, domainUser(), nimbo::UserState::online);
    EXPECT_EQ(presence->circleColour(), components::userStateDecor(nimbo::UserState::online).color);
    EXPECT_EQ(presence->statusIcon(), "") << "online has no status picture";
    EXPECT_EQ(part<components::SafeTileQueryString>("pin")->text(), "205");
    EXPECT_EQ(tile->findChildren<TextOrIconWithAction*>(QStringLiteral("number")).size(), 2);
    EXPECT_NE(part<components::FavButton>("star"), nullptr);
    EXPECT_EQ(part<SubscriptionBox>("subscription"), nullptr);

    show(personalContact());
    EXPECT_EQ(tile->findChild<ContactStateIcon*>(), nullptr);
    EXPECT_NE(part("kind"), nullptr);
    EXPECT_EQ(part("pin"), nullptr) << "no PIN, no PIN text";
    show(personalContact({}, 11), true);
    EXPECT_NE(part("row-pin"), nullptr);
    show(personalContact(), true);
    EXPECT_EQ(part("row-pin"), nullptr) << "no PIN, no PIN row";

    show(domainUser(5, {number("1", NumberType::mobile)}), false, true);
    EXPECT_NE(part<SubscriptionBox>("subscription"), nullptr);
    EXPECT_EQ(part("star"), nullptr);
    EXPECT_TRUE(tile->findChildren<TextOrIconWithAction*>(QStringLiteral("number")).isEmpty());
}

TEST_F(ContactTileTest, ThePresenceNamesItsStateInWordsInTheLanguageShown) {
    show(domainUser());
    auto* presence = part<ContactStateIcon>("presence");
    ASSERT_NE(presence, nullptr);
    struct Case {
        std::string lang;
        nimbo::UserState state;
        QString words;
    };
    for (const Case& c : {Case{"en", nimbo::UserState::busy, "Busy"}, Case{"en", nimbo::UserState::online, "Online"},
                          Case{"ru", nimbo::UserState::online, "Онлайн"}, Case{"ru", nimbo::UserState::busy, "Не доступен"},
                          Case{"en", nimbo::UserState::opBreak, "Break"}}) {
        scope.set(langProvider, c.lang);
        setContactPresence(scope, domainUser(), c.state);
        EXPECT_EQ(presence->accessibleName(), c.words) << c.lang;
    }
}

TEST_F(ContactTileTest, TheNameIsNarrowerTheMoreNumbersTheContactHas) {
    const std::vector<int> widths = {230, 220, 200, 180, 160, 130, 100, 100};
    for (std::size_t count = 0; count < widths.size(); ++count) {
        SCOPED_TRACE(count);
        show(personalContact(std::vector<nimbo::AddressNumber>(count, number("1", NumberType::home))));
        EXPECT_EQ(part("name")->maximumWidth(), widths[count]);
    }
    show(domainUser(5, std::vector<nimbo::AddressNumber>(6, number("1", NumberType::home))), false, true);
    EXPECT_EQ(part("name")->maximumWidth(), 230) << "selectable";
}

TEST_F(ContactTileTest, EachRowDialsAndCopiesItsNumberWithItsKind) {
    struct Case {
        const char* row;
        Contact contact;
        std::size_t index;
        QString shown;
        std::string dialled;
        CallNumberType kind;
    };
    const auto numbers = std::vector{number("+15550100", NumberType::mobile), number("12", NumberType::other)};
    const std::vector<Case> cases = {
        {"row-pin", personalContact({}, 7), 0, "7", "*7", CallNumberType::pin},
        {"row-pin", domainUser(), 0, "205", "205", CallNumberType::pin},
        {"row-sip", domainUser(), 0, "boris", "boris", CallNumberType::sip},
        {"row-number", personalContact(numbers), 0, "+15550100", "+15550100", CallNumberType::mobile},
        {"row-number", personalContact(numbers), 1, "12", "12", CallNumberType::sip},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.row) + " " + test.dialled);
        show(test.contact, true);
        auto* row = tile->findChildren<QWidget*>(QString::fromLatin1(test.row)).at(static_cast<qsizetype>(test.index));
        auto* value = row->findChild<components::SafeTileQueryString*>();
        EXPECT_EQ(value->text(), test.shown);
        journal.clear();
        tap(row->findChild<TextOrIconWithAction*>(QStringLiteral("value")));
        EXPECT_EQ(journal, std::vector<std::string>{"makeCall(sip:" + test.dialled + "@example.test)"});
        const auto dialled = scope.read(outgoingCallDetailsProvider);
        ASSERT_TRUE(dialled);
        EXPECT_EQ(dialled->number, (CallNumber{.type = test.kind, .number = test.dialled}));
        EXPECT_EQ(dialled->contact, test.contact);
        tap(row->findChild<components::CopyIcon*>());
        EXPECT_EQ(QApplication::clipboard()->text(), QString::fromStdString(test.dialled));
    }
}

TEST_F(ContactTileTest, TheNameDialsTheSipUserNameAndNothingForAnAddressBookContact) {
    show(domainUser());
    tap(part("name"));
    EXPECT_EQ(journal, std::vector<std::string>{"makeCall(sip:boris@example.test)"});
    journal.clear();
    show(personalContact({number("+15550100", NumberType::mobile)}));
    tap(part("name"));
    EXPECT_TRUE(journal.empty());
    tap(part("number"));
    EXPECT_EQ(journal, std::vector<std::string>{"makeCall(sip:+15550100@example.test)"});
}

TEST_F(ContactTileTest, TheMenuOffersTransferWhileOneCallIsUpAndNoTransferRunsAndChatForDomainUsers) {
    struct Case {
        const char* situation;
        Contact contact;
        bool callUp;
        bool transferring;
        std::vector<QString> menu;
    };
    const std::vector<Case> cases = {
        {"no call", domainUser(), false, false, {"Chat"}},
        {"a call", domainUser(), true, false, {"Start transfer", "Chat"}},
        {"a transfer runs", domainUser(), true, true, {"Chat"}},
        {"address book with a number", personalContact({number("1", NumberType::home)}), true, false, {"Start transfer"}},
        {"address book without numbers", personalContact(), true, false, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.situation);
        scope.set(isOneCallActiveProvider, test.callUp);
        scope.set(transferringCallProvider, test.transferring ? std::optional<int>(1) : std::nullopt);
        show(test.contact);
        EXPECT_EQ(test_support::menuTextsAt(part("header")), test.menu);
    }
    scope.set(transferringCallProvider, std::nullopt);
    show(domainUser(), true);
    EXPECT_TRUE(test_support::menuTextsAt(part("row-sip")).empty()) << "the SIP row's menu is for selectable tiles";
    EXPECT_EQ(test_support::menuTextsAt(part("row-pin")), (std::vector<QString>{"Start transfer", "Chat"}));
    choose(part("header"), "Chat");
    EXPECT_EQ(hooks.calls, std::vector<std::string>{"showChat(5)"});
}

TEST_F(ContactTileTest, StartingATransferDuringAQueueCallMarksThatCallWithoutADialog) {
    setCalls({{{.callId = 3, .state = pjsipInvStateConfirmed, .isAcd = true}, "Queue caller"}});
    scope.notifier(appStateControllerProvider)->setCurrentAcdCall(3);
    show(domainUser());
    choose(part("header"), "Start transfer");
    EXPECT_EQ(alertsOpen(), 0u);
    EXPECT_EQ(scope.read(transferringCallDetailsProvider),
              (CallDetails{.contact = domainUser(), .number = {.type = CallNumberType::sip, .number = "boris"}}));
    EXPECT_TRUE(scope.read(callStateProvider(3)).isTransferring);
}

TEST_F(ContactTileTest, WithoutAQueueCallTheChooserListsTheCallsAndTheChosenOneIsMarked) {
    setCalls({{{.callId = 3, .talkTime = 65, .state = pjsipInvStateConfirmed}, "Ivan"},
              {{.callId = 4, .talkTime = 5, .hold = true, .state = pjsipInvStateConfirmed}, "Olga"}});
    show(personalContact({number("+15550100", NumberType::mobile)}));
    choose(part("header"), "Start transfer");
    ASSERT_EQ(alertsOpen(), 1u);
    QWidget* card = platform::overlays::AlertHost::of(tile)->openAlerts().front().card();
    auto* first = card->findChild<QWidget*>(QStringLiteral("call-3"));
    auto* second = card->findChild<QWidget*>(QStringLiteral("call-4"));
    ASSERT_TRUE(first && second);
    const auto label = [](QWidget* call, const char* name) {
        return call->findChild<QLabel*>(QString::fromLatin1(name))->text();
    };
    EXPECT_EQ(label(first, "name"), "Ivan");
    EXPECT_EQ(label(first, "talkTime"), "01:05");
    scope.update(callStateProvider(4), [](CallState call) {
        call.talkTime = 6;
        return call;
    });
    EXPECT_EQ(label(second, "name"), "Olga");
    EXPECT_EQ(label(second, "talkTime"), "00:06");

    tap(second);
    QApplication::processEvents();
    EXPECT_TRUE(scope.read(callStateProvider(4)).isTransferring);
    EXPECT_FALSE(scope.read(callStateProvider(3)).isTransferring);
    EXPECT_EQ(scope.read(transferringCallDetailsProvider).number.number, "+15550100");
    EXPECT_TRUE(QTest::qWaitFor([&] { return alertsOpen() == 0; }));
}

TEST_F(ContactTileTest, TheSubscriptionBoxAddsOnlyBelowTheLimitAndAlwaysRemoves) {
    struct Case {
        const char* situation;
        SipNotificationType kind;
        int ofDomain;
        std::vector<std::string> others;
        bool subscribed;
        bool takesInput;
    };
    using enum SipNotificationType;
    const std::vector<Case> cases = {
        {"9 dialogs", dialog, 9, {}, false, true},
        {"10 dialogs", dialog, 10, {}, false, false},
        {"10 dialogs, this one among them", dialog, 9, {"boris@example.test"}, true, true},
        {"the bare domain and another domain do not count", dialog, 9,
         {"example.test", "u@otherexample.test"}, false, true},
        {"59 presences", presence, 59, {}, false, true},
        {"60 presences", presence, 60, {}, false, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.situation);
        scope.set(notificationTabProvider, test.kind);
        const auto storage = scope.notifier(buddyStorageProvider(test.kind));
        for (const auto& uri : BuddySet(storage->state())) storage->buddyAction(uri, false);
        for (int user = 0; user < test.ofDomain; ++user) storage->buddyAction(std::to_string(300 + user) + "@example.test", true);
        for (const auto& uri : test.others) storage->buddyAction(uri, true);
        show(domainUser(), false, true);
        auto* box = part<SubscriptionBox>("subscription");
        EXPECT_EQ(box->isChecked(), test.subscribed);
        EXPECT_EQ(box->isEnabled(), test.takesInput);
        account->calls.clear();
        tap(box);
        if (!test.takesInput) {
            EXPECT_TRUE(account->calls.empty());
            continue;
        }
        const std::string word = test.subscribed ? "unsubscribe " : "subscribe ";
        EXPECT_EQ(account->calls,
                  std::vector<std::string>{word + (test.kind == dialog ? "dialog" : "presence") + " boris@example.test"});
        EXPECT_EQ(box->isChecked(), !test.subscribed);
    }
}

TEST_F(ContactTileTest, TheEmailOpensAMailWhoseOnlyQueryIsTheSubject) {
    Contact contact = personalContact();
    contact.email = "a?b&c@x.test";
    show(contact, true);
    tap(part("row-email")->findChild<TextOrIconWithAction*>());
    ASSERT_EQ(launcher->opened.size(), 1u);
    const QUrl& url = launcher->opened.front();
    EXPECT_EQ(url.scheme(), "mailto");
    EXPECT_EQ(url.path(QUrl::FullyDecoded), "a?b&c@x.test");
    EXPECT_EQ(QUrlQuery(url).queryItems(),
              (QList<QPair<QString, QString>>{{QStringLiteral("subject"), QStringLiteral("No subject")}}));
    const auto errors = [&] {
        std::vector<std::string> lines;
        std::copy_if(log.lines.begin(), log.lines.end(), std::back_inserter(lines),
                     [](const std::string& line) { return line.starts_with("[E]"); });
        return lines;
    };
    EXPECT_TRUE(errors().empty());

    launcher->succeeds = false;
    tap(part("row-email")->findChild<TextOrIconWithAction*>());
    EXPECT_EQ(errors(), std::vector<std::string>{"[E] Could not launch email a?b&c@x.test"});
    EXPECT_EQ(alertsOpen(), 0u);
}

TEST_F(ContactTileTest, TheStarAddsAndRemovesTheFavouriteAndARebuildKeepsIt) {
    int callbacks = 0;
    components::FavButton star(30, false, [&](bool) { ++callbacks; });
    star.setValue(true);
    EXPECT_EQ(callbacks, 0) << "a value from the owner calls nobody";

    show(domainUser());
    const auto favourites = [&] { return scope.read(favouritesProvider(ContactType::domainUsers)); };
    auto* button = part<components::FavButton>("star");
    tap(button);
    EXPECT_EQ(favourites(), std::vector<std::int64_t>{5});
    EXPECT_TRUE(button->value());
    tap(button);
    EXPECT_TRUE(favourites().empty());
    EXPECT_FALSE(button->value());
    tap(button);
    show(domainUser());
    EXPECT_TRUE(part<components::FavButton>("star")->value()) << "rebuilt after a tap";
    EXPECT_EQ(favourites(), std::vector<std::int64_t>{5});
    EXPECT_TRUE(screen.box("settings").containsKey("101ContactType.domainUsersfavs"));
}

TEST_F(ContactTileTest, OnlyATileBuiltClosedReportsItsExpansion) {
    std::vector<bool> reported;
    show(domainUser(), false, false, [&](bool open) { reported.push_back(open); });
    tap(part("header"));
    tap(part("header"));
    EXPECT_EQ(reported, (std::vector<bool>{true, false}));
    EXPECT_FALSE(tile->isExpanded());

    reported.clear();
    show(domainUser(), true, false, [&](bool open) { reported.push_back(open); });
    EXPECT_TRUE(tile->isExpanded());
    tap(part("header"));
    EXPECT_FALSE(tile->isExpanded());
    EXPECT_TRUE(reported.empty());

    show(domainUser(), false, true, [&](bool open) { reported.push_back(open); });
    tap(part("header"));
    EXPECT_FALSE(tile->isExpanded()) << "a selectable tile stays closed";
}

// What a tile shows: its texts, presence, star, open state and tap targets.
std::vector<std::string> tileLook(const ContactTile& shown) {
    std::vector<std::string> look;
    for (auto* text : shown.findChildren<components::SafeTileQueryString*>()) {
        look.push_back("text " + text->text().toStdString() + " / " + text->shownText().toStdString());
    }
    if (auto* presence = shown.findChild<ContactStateIcon*>()) {
        look.push_back("presence " + presence->circleColour().name(QColor::HexArgb).toStdString() + " " +
                       presence->statusIcon().toStdString());
    }
    look.push_back(std::string("star ") + (shown.findChild<components::FavButton*>()->value() ? "on" : "off"));
    look.push_back(std::string("open ") + (shown.isExpanded() ? "yes" : "no"));
    std::sort(look.begin(), look.end());
    return look;
}

TEST_F(ContactTileTest, AReusedTileShowsItsNewContactAsANewTileWouldAndFollowsOnlyIt) {
    Contact boris = domainUser(5, {number("+74950000005", NumberType::office)});
    Contact ivan = domainUser(6, {number("+74950000006", NumberType::office)});
    ivan.displayName = "Ivan Sokolov";
    ivan.name = "ivan";
    ivan.pin = 206;
    ivan.isOperator = false;
    setContactPresence(scope, boris, nimbo::UserState::opBreak);
    setContactPresence(scope, ivan, nimbo::UserState::offline);
    scope.notifier(favouritesProvider(ContactType::domainUsers))->addContact(boris);
    struct Case {
        const Contact& from;
        bool openedBefore;
        const Contact& to;
        bool openAtFirst;
    };
    // The last case keeps the open body, its rows being of the same kinds.
    for (const Case& test : {Case{boris, true, ivan, false}, Case{ivan, false, boris, true}, Case{boris, false, ivan, true},
                             Case{boris, true, ivan, true}}) {
        SCOPED_TRACE(test.from.displayName + " to " + test.to.displayName);
        show(test.to, test.openAtFirst);
        const auto fresh = tileLook(*tile);
        show(test.from);
        if (test.openedBefore) tap(part("header"));
        std::vector<bool> reported;
        ASSERT_TRUE(tile->rebind(test.to, test.openAtFirst, std::nullopt, [&](bool open) { reported.push_back(open); }));
        // A body made now is shown and laid out by the event loop, as when a click opens the tile;
        // the header is right at once.
        for (int turn = 0; test.openAtFirst && turn < 4; ++turn) QApplication::processEvents();
        EXPECT_EQ(tileLook(*tile), fresh);
        EXPECT_EQ(tile->contact().id, test.to.id);
        tap(part("header"));
        EXPECT_EQ(reported, test.openAtFirst ? std::vector<bool>{} : std::vector<bool>{true});
    }

    // Now showing Ivan: only his presence and favourite move it.
    setContactPresence(scope, boris, nimbo::UserState::online);
    EXPECT_EQ(part<ContactStateIcon>("presence")->circleColour(), components::userStateDecor(nimbo::UserState::offline).color);
    setContactPresence(scope, ivan, nimbo::UserState::opBreak);
    EXPECT_EQ(part<ContactStateIcon>("presence")->circleColour(), components::userStateDecor(nimbo::UserState::opBreak).color);
    tap(part("star"));
    EXPECT_EQ(scope.read(favouritesProvider(ContactType::domainUsers)), (std::vector<std::int64_t>{5, 6}));
    EXPECT_TRUE(part<components::FavButton>("star")->value());

    const auto before = tileLook(*tile);
    EXPECT_FALSE(tile->rebind(personalContact(), false, std::nullopt, {})) << "another kind has other parts";
    EXPECT_FALSE(tile->rebind(domainUser(7), false, std::nullopt, {})) << "no numbers: no shortcut";
    EXPECT_EQ(tileLook(*tile), before);
}

}  // namespace
}  // namespace corvala
