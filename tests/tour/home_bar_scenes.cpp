/*
 * Assembles the top of the home page, that is the app bar, the menu and the search field, without
 * the rest of the page, and shows it in several states. Most scenes write their state into the
 * scope and then call homeTop; the away scene changes the presence afterwards. The user settings
 * are replaced through homeTopOverrides, which the full home page's scenes use as well.
 */
#include <QDateTime>
#include <QVBoxLayout>

#include "app/features/calls/state/dial_field.h"
#include "app/features/calls/state/operator_calls.h"
#include "app/features/contacts/screens/search_number.h"
#include "app/features/contacts/state/directory.h"
#include "app/features/contacts/state/directory_reading.h"
#include "app/features/contacts/state/search_query.h"
#include "app/features/history/state/missing_calls.h"
#include "app/features/home/screens/app_bar/corvala_app_bar.h"
#include "app/features/home/screens/menu/menu.h"
#include "app/hub/app_state_notifier.h"
#include "app/session/account/user.h"
#include "app/session/instance/instance_handles.h"
#include "app/session/window/menu_key.h"
#include "scene_parts.h"
#include "scenes.h"

namespace tour {
namespace {

// The user settings as they arrive from the PBX, with the user's PIN.
std::vector<platform::state::Override> settingsWithPin() {
    // The settings are given as a value already loaded, so the PIN is there from the first build
    // with no loading state before it.
    return {corvala::userSettingsProvider.overrideWithValue(
        platform::state::AsyncValue<std::optional<nimbo::User>>::ofData(nimbo::User{.pin = "4711"}))};
}

// The home page's top: the bar, the menu and the search field.
QWidget* homeTop(ScreenFixture& fixture) {
    needMainWindow();
    auto* layout = new QVBoxLayout;
    layout->setSpacing(8);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(new corvala::CorvalaAppBar(fixture.scope()));
    layout->addWidget(new corvala::Menu(fixture.scope()));
    auto* search = new QVBoxLayout;
    // Only the search field is inset by 16 pixels; the outer layout adds no side margins to the
    // bar and the menu.
    search->setContentsMargins(16, 0, 16, 0);
    search->addWidget(new corvala::SearchNumber(fixture.scope()));
    layout->addLayout(search);
    layout->addStretch(1);
    return page(layout);
}

}  // namespace

std::vector<platform::state::Override> homeTopOverrides() { return settingsWithPin(); }

QWidget* appBarUser(ScreenFixture& fixture) {
    fixture.scope().set(corvala::dndProvider, true);
    return homeTop(fixture);
}

QWidget* appBarUserAway(ScreenFixture& fixture) {
    auto* shown = homeTop(fixture);
    // Runs after the widgets exist, so the new presence comes as a change and not as their
    // starting value.
    fixture.scope().notifier(corvala::appStateControllerProvider)->updatePresence(corvala::AppPresence{.statusText = "away"});
    return shown;
}

QWidget* appBarOperator(ScreenFixture& fixture) {
    auto& scope = fixture.scope();
    scope.set(corvala::userGroupsProvider, corvala::sharedList<nimbo::ContactUsersGroup>({{.id = 5}}));
    // The id 5 ties the two calls together: the queue status, 3, is reported for the one group set
    // just above.
    scope.notifier(corvala::operatorGroupQueuesSumProvider)->newQueueStatusForGroup(5, 3);
    return homeTop(fixture);
}

QWidget* menuContacts(ScreenFixture& fixture) { return homeTop(fixture); }

QWidget* menuHistoryBadge(ScreenFixture& fixture) {
    auto& scope = fixture.scope();
    scope.set(corvala::menuKeyProvider, corvala::MenuKey::history);
    scope.set(corvala::dialpadVisibilityProvider, false);
    const auto counter = scope.notifier(corvala::missingCallsProvider);
    // Twelve distinct ids, each stamped a minute ahead of now, so that the count has two digits.
    for (int id = 1; id <= 12; ++id) counter->addMissing(std::to_string(id), QDateTime::currentDateTime().addSecs(60));
    return homeTop(fixture);
}

QWidget* searchNumberTyped(ScreenFixture& fixture) {
    fixture.scope().set(corvala::searchQueryProvider, "ann");
    return homeTop(fixture);
}

}  // namespace tour
