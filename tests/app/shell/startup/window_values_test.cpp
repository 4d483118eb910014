// A window's session, do-not-disturb and language live in its state scope,
// which starts from its instance (signed in when the instance is):
// widgets follow them with state::watch alone, the instance mirrors them
// while its root view lives, and a switch of language loads the texts once
// and retranslates the window without rebuilding it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "app/core/l10n/message_lookup.h"
#include "app/session/instance/instance_handles.h"
#include "app/session/instance/tray.h"
#include "app/shell/startup/window_root.h"
#include "app/ui/styles/design.h"
#include "platform/router/router.h"
#include "platform/state/bind.h"
#include "platform/state/scope.h"
#include "tests/support/deployment_file.h"
#include "tests/support/main_instance.h"
#include "tests/support/watching_label.h"

namespace corvala {
namespace {

namespace state = platform::state;

// The main window as its start leaves it: an instance in English, its scope
// started from it and the root view over that scope.
struct MainWindow {
    // Runs after the members below are built, so the scope and the root view are already there
    // when English is loaded. Tests that count loads take their starting count after this.
    MainWindow() { main.instance->refreshLang("en"); }

    // The order of the members matters: each is built from those above it, and destruction goes
    // the other way, so the root view ends before the scope, the window and the instance it refers
    // to.
    test_support::DeploymentFile deployment;  // the sign-in page's PBX hosts
    test_support::MainInstance main;
    QWidget window;
    state::Scope scope{windowOverrides(*main.instance, window)};
    std::unique_ptr<CorvalaMaterialTheme> root = std::make_unique<CorvalaMaterialTheme>(scope, nullptr, window);
};

// The entries in menu order without the separators, so a position here need not be the same
// position in actions().
std::vector<QString> trayTexts(Tray& tray) {
    std::vector<QString> texts;
    for (const QAction* action : tray.menu().actions()) {
        if (!action->isSeparator()) texts.push_back(action->text());
    }
    return texts;
}

// Each case shows one value in a label that does nothing but watch it, then makes the same change
// twice: the first must reach the label, the second must not rebuild it.
TEST(WindowValues, AWidgetFollowsEachWithWatchAloneOncePerChange) {
    // `show` is what the label builds its text from, and `change` must lead to the same value when
    // it is called again.
    struct Case {
        const char* name;
        std::function<QString(state::Ref&)> show;
        std::function<void(MainWindow&)> change;
        QString before;
        QString after;
    };
    // One record shared by both calls of `change`, so the second set passes an equal pointer and
    // counts as no change.
    const auto session = std::make_shared<AuthorizationData>(test_support::MainInstance::user(false));
    const Case cases[] = {
        {"the session, signed in through the scope",
         [](state::Ref& ref) {
             const auto& session = ref.watch(authorizationDataProvider);
             return session ? QString::fromStdString(session->userName) : QString("signed out");
         },
         [&session](MainWindow& w) { w.scope.set(authorizationDataProvider, session); },
         "signed out", "ivanov"},
        {"do-not-disturb, switched on the instance as the tray does",
         [](state::Ref& ref) { return QString(ref.watch(dndProvider) ? "busy" : "free"); },
         [](MainWindow& w) { w.main.instance->setDnd(true); }, "free", "busy"},
        {"the language, refreshed on the instance as a change of the setting does",
         [](state::Ref& ref) { return ref.watch(textsProvider).appName(); },
         [](MainWindow& w) { w.main.instance->refreshLang("ru"); }, "Orvanta Nimbo", QString::fromUtf8("Орванта НИМБО")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window per case, so a change made by one case is not the starting value of the
        // next.
        MainWindow w;
        test_support::WatchingLabel shown(w.scope, c.show);
        EXPECT_EQ(shown.label.text(), c.before);
        c.change(w);
        EXPECT_EQ(shown.label.text(), c.after);
        c.change(w);
        // One build for the first text and one for the first change make 2; a third would mean
        // that the repeated value was passed on.
        EXPECT_EQ(shown.builds, 2) << "the same value again rebuilds nothing";
    }
}

// Goes through the mirror in both directions: values set in the scope must reach the instance, its
// window title and its tray, and values set on the instance must reach the scope. Then the root
// view goes and the link with it.
TEST(WindowValues, TheInstanceMirrorsTheHandlesWhileTheRootViewLives) {
    MainWindow w;
    const auto session = std::make_shared<AuthorizationData>(test_support::MainInstance::user(false));
    w.scope.set(authorizationDataProvider, session);
    w.scope.set(dndProvider, true);
    w.scope.set(langProvider, "ru");
    EXPECT_EQ(w.main.instance->authData(), session) << "the same record, so a token renewal shows on both";
    EXPECT_TRUE(w.main.instance->dnd());
    EXPECT_EQ(w.main.instance->lang(), "ru");
    EXPECT_EQ(w.main.window->title, QString::fromUtf8("Орванта НИМБО"));
    // The user name comes from the session and the other entries from the Russian texts, so this
    // one list shows that two of the changes reached the tray.
    EXPECT_EQ(trayTexts(w.main.instance->tray()),
              (std::vector<QString>{"ivanov", QString::fromUtf8("DND (Не беспокоить)"), QString::fromUtf8("Спрятать"),
                                    QString::fromUtf8("Выход")}));
    // This index counts separators too; the do-not-disturb entry is second in the raw list as
    // well.
    EXPECT_TRUE(w.main.instance->tray().menu().actions()[1]->isChecked());

    w.main.instance->setDnd(false);
    // No session is an empty optional on the instance's side and a null pointer in the scope.
    w.main.instance->setAuthData(std::nullopt);
    EXPECT_FALSE(w.scope.read(dndProvider));
    EXPECT_EQ(w.scope.read(authorizationDataProvider), nullptr);

    // The scope outlives its root view here. It keeps the false that came through the mirror
    // above, while the instance takes the new true for itself.
    w.root.reset();
    w.main.instance->setDnd(true);
    EXPECT_TRUE(w.main.instance->dnd());
    EXPECT_FALSE(w.scope.read(dndProvider)) << "without its root view the window's instance holds the values again";
}

// Here the language and do-not-disturb are set before a scope exists, so the overrides have to
// carry them over as starting values.
TEST(WindowValues, AScopeStartsFromItsInstanceAndItsRootViewLoadsTheLanguageOnce) {
    test_support::DeploymentFile deployment;
    test_support::MainInstance main;  // as a chat window's instance: never loaded its language
    // The instance loads a language it is given once, and the window's texts are those.
    const auto before = l10n::MessageLookup::instance().loads();
    main.instance->setLang("ru");
    main.instance->setDnd(true);
    QWidget window;
    state::Scope scope(windowOverrides(*main.instance, window));
    CorvalaMaterialTheme root(scope, nullptr, window);
    // The difference covers setLang, the start of the scope and the root view together, so the
    // three may load the texts once between them.
    EXPECT_EQ(l10n::MessageLookup::instance().loads() - before, 1u);
    EXPECT_EQ(scope.read(textsProvider).appName(), QString::fromUtf8("Орванта НИМБО"));
    EXPECT_EQ(scope.read(langProvider), "ru");
    EXPECT_TRUE(scope.read(dndProvider));
}

// A chat window gets the brand font but neither a style sheet nor a palette of its own, and its
// root view shows the given widget without a router.
TEST(WindowValues, AChatWindowKeepsQtsDefaultLookInTheBrandFontAndHasNoRouter) {
    test_support::RecordedLog log;
    store::TempFolder home;
    auto instance = AppInstance::main(AppData::initAt(home.path()), DeviceInfo{},
                                      WindowConfig{WindowType::chat, WindowController{0}});
    AppInstance::install(*instance);
    // Taken before the root view is built, as the value to compare with afterwards.
    const QPalette defaultPalette = QApplication::palette();
    QWidget window;
    state::Scope scope(windowOverrides(*instance, window));
    CorvalaMaterialTheme root(scope, new QLabel("chat"), window);
    EXPECT_EQ(root.router(), nullptr);
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    EXPECT_EQ(QApplication::font().family(), styles::brandFontFamily);
    EXPECT_EQ(QApplication::palette(), defaultPalette);
}

TEST(WindowValues, ASwitchOfLanguageLoadsTheTextsOnce) {
    // The counter belongs to the one lookup that the tests share and keeps growing, so only
    // differences between two readings mean something.
    const auto loads = [] { return l10n::MessageLookup::instance().loads(); };
    MainWindow w;
    // Read after the window is built, which leaves the loading of English in its constructor out
    // of the count.
    auto before = loads();
    w.main.instance->refreshLang("ru");
    EXPECT_EQ(loads() - before, 1u);
    EXPECT_EQ(w.main.instance->lang(), "ru");
    EXPECT_EQ(w.main.window->title, QString::fromUtf8("Орванта НИМБО"));

    // Russian is already set, so the first call adds 0 and the second adds 1. Going back to
    // English counts as a load although the window started in it.
    before = loads();
    w.main.instance->refreshLang("ru");
    w.main.instance->refreshLang("en");
    EXPECT_EQ(loads() - before, 1u) << "the same language again is no switch";
    EXPECT_EQ(w.main.window->title, "Orvanta Nimbo");
}

// Gathers the texts from the whole widget tree below the page, labels first and then buttons; the
// tests look for single texts and do not depend on the order.
QStringList labelTexts(const QWidget& page) {
    QStringList texts;
    for (const QLabel* label : page.findChildren<QLabel*>()) texts << label->text();
    for (const QAbstractButton* button : page.findChildren<QAbstractButton*>()) texts << button->text();
    return texts;
}

// Qt builds this menu anew for each call and leaves it to the caller to delete. Its texts come
// from Qt's own translations, so they show whether those were switched too.
QStringList contextMenuTexts(QLineEdit& field) {
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator()) texts << action->text();
    }
    return texts;
}

// Follows one mounted page through a switch to Russian and back. The page and a field put into it
// must be the same objects afterwards, with new texts around them.
TEST(WindowValues, ASwitchOfLanguageRetranslatesThePageAndQtsOwnTextsAndRebuildsNothing) {
    MainWindow w;
    ASSERT_EQ(w.root->router()->location(), "/login");
    // A QPointer turns null when its widget is deleted, so the checks after the switch would
    // notice a page that was built again.
    QPointer<QWidget> page = w.root->router()->mounted().back();
    // A child of the page: if the page were replaced, the field and the text typed into it would
    // go too.
    QPointer<QLineEdit> field = new QLineEdit(page);
    field->setText("101");
    const QStringList englishMenu = contextMenuTexts(*field);
    // Compares the beginning only, since Qt may append the shortcut to the text of an entry.
    ASSERT_TRUE(englishMenu.value(0).startsWith("&Undo")) << englishMenu.join(", ").toStdString();
    // The form's title, field labels and button.
    const QStringList english = {"Orvanta Nimbo", "Nimbo Domain", "Username", "Password", "Proxy", "Login"};
    const QStringList russian = {"Орванта НИМБО", "Домен", "Логин", "Пароль", "Прокси", "Войти"};
    for (const QString& text : english) EXPECT_TRUE(labelTexts(*page).contains(text)) << text.toStdString();

    w.main.instance->refreshLang("ru");
    ASSERT_FALSE(page.isNull());
    ASSERT_FALSE(field.isNull());
    EXPECT_EQ(field->text(), "101");
    for (const QString& text : russian) EXPECT_TRUE(labelTexts(*page).contains(text)) << text.toStdString();
    const QStringList russianMenu = contextMenuTexts(*field);
    // The same number of entries with another first text: the menu is translated, not put together
    // differently.
    EXPECT_EQ(russianMenu.size(), englishMenu.size());
    EXPECT_FALSE(russianMenu.value(0).startsWith("&Undo")) << russianMenu.join(", ").toStdString();

    w.main.instance->refreshLang("en");
    // The whole list must be equal again, so no Russian entry may be left in Qt's menu after the
    // way back.
    EXPECT_EQ(contextMenuTexts(*field), englishMenu);
}

// No root view is built here, so nothing mirrors the instance, and what a scope knows of the
// session comes from its overrides.
TEST(WindowOverrides, TheSignInStateStartsFromTheInstance) {
    test_support::MainInstance main;
    QWidget window;
    {
        platform::state::Scope signedOut(windowOverrides(*main.instance, window));
        EXPECT_EQ(signedOut.read(authorizationDataProvider), nullptr);
    }
    // Set while no scope exists: the second scope can learn of the session only as it starts.
    main.instance->setAuthData(test_support::MainInstance::user(false));
    platform::state::Scope signedIn(windowOverrides(*main.instance, window));
    const auto session = signedIn.read(authorizationDataProvider);
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->userName, "ivanov");

    // The override gives a starting value and does not pin it, so a later set in the scope must
    // win.
    signedIn.set(authorizationDataProvider, nullptr);
    EXPECT_EQ(signedIn.read(authorizationDataProvider), nullptr) << "the sign-out still clears it";
}

}  // namespace
}  // namespace corvala
