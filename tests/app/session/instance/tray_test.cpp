// The tray's menu for each kind of user and what its entries do.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>

#include "app/core/l10n/corvala_localizations.h"
#include "app/session/instance/tray.h"
#include "tests/support/event_loop.h"
#include "tests/support/main_instance.h"

namespace corvala {
namespace {

using Kind = TrayEntry::Kind;

// Flattens a menu into its texts, with "---" for each separator, so one vector comparison checks
// the rows, their order and where the separator falls.
std::vector<std::string> textsOf(const TrayMenu& menu) {
    std::vector<std::string> texts;
    for (const auto& entry : menu.entries) {
        texts.push_back(entry.kind == Kind::separator ? "---" : entry.text.toStdString());
    }
    return texts;
}

// Finds an action by its exact visible text, so the lookup depends on the language of the menu. It
// gives the first match, or nullptr when there is none.
QAction* actionNamed(Tray& tray, const QString& text) {
    for (QAction* action : tray.menu().actions()) {
        if (action->text() == text) return action;
    }
    return nullptr;
}

class TrayTest : public ::testing::Test {
protected:
    const l10n::CorvalaLocalizations texts_ = l10n::CorvalaLocalizations::load("en");
};

TEST_F(TrayTest, MenuDependsOnWhoIsSignedInAndWhetherTheWindowIsShown) {
    struct Case {
        const char* name;
        std::optional<AuthorizationData> authData;
        bool showEntry;
        std::vector<std::string> texts;
    };
    // The name row and the do-not-disturb row belong to the plain user alone: the operator, made
    // with user(true), gets the same short menu as someone signed out. The last flag turns "Hide"
    // into "Show".
    const Case cases[] = {
        {"signed out, window shown", std::nullopt, false, {"Hide", "---", "Exit"}},
        {"signed out, window minimised", std::nullopt, true, {"Show", "---", "Exit"}},
        {"user",
         test_support::MainInstance::user(false),
         false,
         {"ivanov", "DND (Do Not Disturb)", "Hide", "---", "Exit"}},
        {"operator", test_support::MainInstance::user(true), true, {"Show", "---", "Exit"}},
    };
    for (const auto& c : cases) {
        const TrayMenu menu = trayMenuFor(texts_, c.authData, false, c.showEntry);
        EXPECT_EQ(textsOf(menu), c.texts) << c.name;
        EXPECT_EQ(menu.tooltip, "Orvanta Nimbo") << c.name;
    }
    // The do-not-disturb flag is true this time, so the check box must come out checked. Entry 0
    // is the user's name, a label that cannot be chosen, and entry 3, skipped below, is the
    // separator.
    const TrayMenu user = trayMenuFor(texts_, test_support::MainInstance::user(false), true, false);
    EXPECT_FALSE(user.entries[0].enabled);
    EXPECT_EQ(user.entries[0].icon, ":/assets/ovt/x16x16/main_menu_user.svg");
    EXPECT_EQ(user.entries[1].kind, Kind::checkBox);
    EXPECT_TRUE(user.entries[1].checked);
    EXPECT_EQ(user.entries[2].action, TrayAction::minimizeWindow);
    EXPECT_EQ(user.entries[4].action, TrayAction::exit);
}

TEST_F(TrayTest, DoNotDisturbEntryFlipsTheFlagAndTheMenuFollows) {
    test_support::MainInstance main;
    // Signing in comes first because a signed-out menu has no do-not-disturb row to find.
    main.instance->setAuthData(test_support::MainInstance::user(false));
    Tray& tray = main.instance->tray();
    QAction* dnd = actionNamed(tray, "DND (Do Not Disturb)");
    ASSERT_NE(dnd, nullptr);
    EXPECT_FALSE(dnd->isChecked());

    dnd->trigger();
    ASSERT_TRUE(test_support::waitUntil([&] { return main.instance->dnd(); }));
    // The action is looked up again, since a rebuild of the menu may have replaced the one that
    // was triggered.
    dnd = actionNamed(tray, "DND (Do Not Disturb)");
    ASSERT_NE(dnd, nullptr);
    EXPECT_TRUE(dnd->isChecked());
}

TEST_F(TrayTest, HideMinimisesAndShowBringsTheWindowBack) {
    test_support::MainInstance main;
    main.instance->rebuildTray();
    actionNamed(main.instance->tray(), "Hide")->trigger();
    ASSERT_TRUE(test_support::waitUntil([&] { return main.window->minimized; }));
    // Minimising is not hiding: the window still counts as visible.
    EXPECT_TRUE(main.window->visible);

    // The row is "Show" only in a menu built while the window is minimised, hence a rebuild before
    // the lookup.
    main.instance->rebuildTray();
    actionNamed(main.instance->tray(), "Show")->trigger();
    ASSERT_TRUE(test_support::waitUntil([&] { return !main.window->minimized; }));
}

TEST_F(TrayTest, ARefreshOfTheLanguageRebuildsTheMenuInIt) {
    test_support::MainInstance main;
    main.instance->refreshLang("ru");
    EXPECT_NE(actionNamed(main.instance->tray(), QString::fromUtf8("Выход")), nullptr);
    EXPECT_EQ(main.window->title, QString::fromUtf8("Орванта НИМБО"));
    // Back to English, the language whose texts the other tests here look up.
    main.instance->refreshLang("en");
}

}  // namespace
}  // namespace corvala
