/*
 * Checks the menu bar of the home page by pressing its controls and reading the state they change.
 * The fixture builds a Menu on a signed-in scope whose contact directories are replaced by
 * counting ones, and a substitute window journals the size changes asked of it. Presses go through
 * the menu into the scope's providers or the window, and the tests then compare the providers, the
 * load counts and the journal. Window animations run on a virtual clock, so a resize ends only
 * when a test moves that clock on. The fixture clears the journal after building, so entries stem
 * from the test itself.
 */
#include "app/features/home/screens/menu/menu.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTest>
#include <QToolButton>
#include <map>

#include "app/features/calls/state/dial_field.h"
#include "app/features/contacts/state/directory.h"
#include "app/features/history/state/history_controller.h"
#include "app/features/history/state/missing_calls.h"
#include "app/features/home/screens/menu/menu_icon.h"
#include "app/session/instance/instance_handles.h"
#include "app/session/window/details_panel.h"
#include "app/session/window/window_state_notifier.h"
#include "app/ui/components/badges.h"
#include "app/ui/icons/icon_storage.h"
#include "platform/core/enum_table.h"
#include "platform/state/bind.h"
#include "platform/virtual_scheduler.h"
#include "tests/support/main_instance.h"
#include "tests/support/screen_fixture.h"

namespace corvala {
namespace {

using test_support::SignedIn;

// The menu of a signed-in window whose directories count their loads.
class MenuTest : public ::testing::Test {
protected:
    explicit MenuTest(SignedIn who = SignedIn::callOperator) : screen(who, "en", countedDirectories()) {
        menu = new Menu(screen.scope());
        screen.mount(menu, QSize(test_support::mainColumnWidth, 48));
        main.window->journal.clear();
    }

    // Replaces a directory by one that is loaded at once with an empty list. The count rises when
    // the provider is built and not when it is read: reading it again without a refresh leaves
    // loads as it was.
    template <typename List>
    platform::state::Override counted(const auto& handle, const std::string& name) {
        return handle.overrideWith([this, name](platform::state::Ref&) {
            ++loads[name];
            return platform::state::AsyncValue<List>::ofData(List{});
        });
    }
    std::vector<platform::state::Override> countedDirectories() {
        return {counted<UserGroupList>(domainUserContactGroupsProvider, "domain users"),
                counted<AddressGroupList>(personalContactGroupsProvider, "personal"),
                counted<AddressGroupList>(domainContactGroupsProvider, "domain")};
    }
    // A refreshed directory shows in the counts once it is read again, so tests call this before
    // the refresh to get the first load and after it to get the second.
    void readDirectories() {
        screen.scope().read(domainUserContactGroupsProvider);
        screen.scope().read(personalContactGroupsProvider);
        screen.scope().read(domainContactGroupsProvider);
    }
    void click(QAbstractButton& button) { QTest::mouseClick(&button, Qt::LeftButton); }

    // The window's animated size changes run on it.
    platform::VirtualScheduler clock;
    // Installed before the instance and the screen are built and removed after they are destroyed,
    // so neither one runs on the real scheduler.
    platform::ScopedScheduler scoped{clock};
    test_support::MainInstance main;
    test_support::ScreenFixture screen;
    Menu* menu = nullptr;
    std::map<std::string, int> loads;
};

// QIcon has no comparison by content, so both are drawn at the image's size for a height of 20 and
// compared as pixels.
bool shows(const QIcon& icon, const icons::SvgGenImage& image) {
    const QSize size = image.size({.height = 20});
    return icon.pixmap(size).toImage() == image.pixmap({.height = 20}).toImage();
}

TEST_F(MenuTest, TheHistoryBadgeShowsTheMissedCallsOnlyWhileThereAreAny) {
    EXPECT_FALSE(menu->historyBadge().isBadgeVisible());
    const auto counter = screen.scope().notifier(missingCallsProvider);
    for (int id = 1; id <= 12; ++id) {
        counter->addMissing(std::to_string(id), QDateTime::currentDateTime().addSecs(60));
    }
    EXPECT_TRUE(menu->historyBadge().isBadgeVisible());
    EXPECT_EQ(menu->historyBadge().text(), "12");
    EXPECT_EQ(menu->historyBadge().colour(), QColor(0xEB, 0x37, 0x28));
}

TEST_F(MenuTest, TheHistoryIconIsLevelWithItsNeighbours) {
    // The centre is mapped into the menu's coordinates, since rect() is relative to the icon
    // itself and would hide any offset between the two.
    const auto middle = [this](QWidget& icon) { return icon.mapTo(menu, icon.rect().center()).y(); };
    EXPECT_EQ(middle(menu->history()), middle(menu->addressBook()));
}

TEST_F(MenuTest, TheListIconsSelectTheirListAndTheSelectedOneIsMarked) {
    EXPECT_TRUE(menu->addressBook().isSelected());
    click(menu->history());
    EXPECT_EQ(screen.scope().read(menuKeyProvider), MenuKey::history);
    EXPECT_TRUE(menu->history().isSelected());
    EXPECT_FALSE(menu->addressBook().isSelected());
    EXPECT_EQ(menu->history().toolTip(), "History");
}

TEST_F(MenuTest, RefreshReloadsOnlyTheListShown) {
    std::vector<std::string> resets;
    for (CallType type : {CallType::all, CallType::inc, CallType::out, CallType::missing}) {
        // An appended page makes the state differ from an empty PagingState, so a reset is a
        // change the listener can see. The listener notes the type only when the state is back to
        // empty.
        screen.scope().notifier(pagingControllerProvider(type))->appendPage({}, 10);
        platform::state::listen(menu, screen.scope(), pagingControllerProvider(type),
                                [&resets, type](const PagingState& paging) {
                                    if (paging == PagingState{}) resets.emplace_back(platform::enumName(type));
                                });
    }
    readDirectories();

    click(menu->refresh());
    readDirectories();
    // One load from the read before the press and one from the read after it make 2. Pressing
    // refresh again with the history shown must leave these at 2 and reset the four call lists
    // instead.
    EXPECT_EQ(loads, (std::map<std::string, int>{{"domain users", 2}, {"personal", 2}, {"domain", 2}}));
    EXPECT_TRUE(resets.empty());

    click(menu->history());
    click(menu->refresh());
    readDirectories();
    EXPECT_EQ(loads, (std::map<std::string, int>{{"domain users", 2}, {"personal", 2}, {"domain", 2}}));
    EXPECT_EQ(resets, (std::vector<std::string>{"all", "inc", "out", "missing"}));
}

TEST_F(MenuTest, TheDialpadControlAlwaysDescribesWhatAPressDoes) {
    const auto& set = icons::IconStorage::x16();
    // After a press the provider already holds the next round's value (true, then false, then
    // true), so the later rounds also check that the control follows its own press.
    for (const bool shown : {true, false, true}) {
        SCOPED_TRACE(shown);
        screen.scope().set(dialpadVisibilityProvider, shown);
        EXPECT_EQ(menu->dialpad().toolTip(), shown ? "Hide keyboard" : "Show keyboard");
        EXPECT_TRUE(shows(menu->dialpad().icon(), shown ? set.keyboard_off() : set.keyboard_on()));
        click(menu->dialpad());
        EXPECT_EQ(screen.scope().read(dialpadVisibilityProvider), !shown);
    }
}

TEST_F(MenuTest, ClosingThePanelOfAMaximisedWindowRestoresItThenNarrowsItThenHidesThePanel) {
    auto& scope = screen.scope();
    scope.set(isDetailsPanelHidden, false);
    main.window->maximized = true;
    const int height = main.window->windowSize.height();
    // The panel's changes go into the same journal as the window's calls, so one comparison proves
    // their order.
    platform::state::listen(menu, scope, isDetailsPanelHidden,
                            [this](bool hidden) { main.window->journal.push_back(hidden ? "hidden" : "shown"); });
    EXPECT_EQ(menu->rightPanel().toolTip(), "Close right panel");

    click(menu->rightPanel());
    // The size is changed only after leaving the maximised state, and the height stays as it was.
    // Opening again asks for 1225, which is the column's 425 plus 800 for the panel.
    EXPECT_EQ(main.window->journal,
              (std::vector<std::string>{"unmaximize", "animateSize(425, " + std::to_string(height) + ")", "hidden"}));
    EXPECT_EQ(menu->rightPanel().toolTip(), "Open right panel");

    main.window->journal.clear();
    click(menu->rightPanel());
    EXPECT_EQ(main.window->journal,
              (std::vector<std::string>{"animateSize(1225, " + std::to_string(height) + ")", "shown"}));
}

// The window passes every width between 1225 and 425 on its way, each a
// resized event: none of them may bring the panel back.
TEST_F(MenuTest, ThePanelClosedStaysClosedOnceTheWindowHasNarrowed) {
    auto& scope = screen.scope();
    // Ends any size change left from the setup, so the two presses start from a window at rest.
    test_support::finishSizeAnimation(clock);
    click(menu->rightPanel());
    test_support::finishSizeAnimation(clock);
    // These two must hold first: closing proves nothing unless the window is wide and the panel is
    // open.
    ASSERT_EQ(main.window->windowSize.width(), 1225);
    ASSERT_FALSE(scope.read(isDetailsPanelHidden));

    click(menu->rightPanel());
    test_support::finishSizeAnimation(clock);
    EXPECT_EQ(main.window->windowSize.width(), 425);
    EXPECT_TRUE(scope.read(isDetailsPanelHidden));
    EXPECT_EQ(menu->rightPanel().toolTip(), "Open right panel");
}

TEST_F(MenuTest, OpeningThePanelBeforeItsWidthIsKnownShowsItWithoutAResize) {
    // A width of 0 stands for one not yet known; the press still shows the panel but asks the
    // window for nothing.
    screen.scope().set(detailsWidthProvider, 0.0);
    click(menu->rightPanel());
    EXPECT_FALSE(screen.scope().read(isDetailsPanelHidden));
    EXPECT_TRUE(main.window->journal.empty());
}

class UserMenuTest : public MenuTest {
protected:
    UserMenuTest() : MenuTest(SignedIn::user) {}
};

TEST_F(UserMenuTest, OnlyOperatorsOutsideFullScreenHaveThePanelControl) {
    EXPECT_TRUE(menu->rightPanel().isHidden()) << "a user who is not an operator";
    // The session is exchanged under the existing menu, so the control has to follow the change
    // without being rebuilt. isHidden tells whether the button itself was hidden, whatever the
    // state of its parents.
    screen.scope().set(authorizationDataProvider, test_support::ScreenFixture::session(SignedIn::callOperator));
    EXPECT_FALSE(menu->rightPanel().isHidden()) << "an operator";
    main.window->fire(WindowEvent::enterFullScreen);
    EXPECT_TRUE(menu->rightPanel().isHidden()) << "an operator in full screen";
    main.window->fire(WindowEvent::leaveFullScreen);
    EXPECT_FALSE(menu->rightPanel().isHidden());
}

}  // namespace
}  // namespace corvala
