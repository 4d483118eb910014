/*
 * Shows the operator panel's call theme column in after-call work, with its list loaded, loading,
 * failed, opened or under its create dialog. A scene has two halves: provider overrides that fix
 * the presence and the theme list, and a widget builder that names the same group as the last ACD
 * group, so the column looks up the overridden list. Steps that need a window, such as opening the
 * list or a dialog, are queued on a zero timer and run once the event loop turns.
 */
#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <stdexcept>

#include "app/features/calls/state/operator_calls.h"
#include "app/features/operator/screens/call_theme_column.h"
#include "app/features/operator/screens/call_theme_panel_state.h"
#include "app/features/operator/state/call_theme_notifier.h"
#include "app/session/instance/instance_handles.h"
#include "app/ui/components/searchable_dropdown.h"
#include "app/ui/styles/design.h"
#include "platform/overlays/alert_host.h"
#include "scene_parts.h"
#include "scenes.h"

namespace tour {

using styles::DesignStorage;
using Themes = std::vector<nimbo::Calltheme>;
using ThemeList = platform::state::AsyncValue<Themes>;

namespace {

constexpr std::int64_t shownGroup = 1;

// The group's list as the scene shows it, without a PBX: none stays loading.
class ShownThemes : public corvala::CallThemeNotifier {
public:
    // The base class starts out with Unloaded; a given value then replaces that state at once.
    // With nullopt the state is left as the base set it, which is how the loading scene is made.
    ShownThemes(platform::state::Ref& ref, const std::optional<ThemeList>& shown)
        : CallThemeNotifier(ref, shownGroup, Unloaded{}) {
        if (shown) setState(*shown);
    }
};

// Covers the shapes a row can take: a short name with a comment, an empty comment, and a name and
// comment long enough to need cutting.
Themes demoThemes() {
    return {
        {.id = 1, .groupId = shownGroup, .name = "Order status", .comment = "Where is my order"},
        {.id = 2, .groupId = shownGroup, .name = "Complaint", .comment = ""},
        {.id = 3, .groupId = shownGroup, .name = "Delivery change", .comment = "New address or time"},
        {.id = 4, .groupId = shownGroup, .name = "Wholesale order over the yearly contract limit",
         .comment = "Passed on to the key-account manager with the order number"},
    };
}

std::vector<platform::state::Override> inAfterCallWork(std::optional<ThemeList> shown) {
    return {
        corvala::panelPresenceProvider.overrideWithValue(
            std::optional(corvala::AppPresence{.statusText = corvala::CallThemePanelState::afterCallWord})),
        corvala::callThemeProvider(shownGroup).overrideWith([shown](platform::state::Ref& ref) {
            // The factory runs after this function has returned, so it holds its own copy of the
            // list.
            return std::make_shared<ShownThemes>(ref, shown);
        }),
    };
}

// A strip of the operator panel's colour with the column at its right,
// then room for the picker's list; `then` runs once the scene is on screen.
QWidget* panelWith(ScreenFixture& fixture,
                   std::function<void(QWidget& page, corvala::CallThemePanelNotifier&)> then = {}) {
    // Must be the group whose provider is overridden; with another id the column would ask for a
    // list that no override supplies.
    fixture.scope().set(corvala::lastAcdGroupIdProvider,
                        corvala::AcdLatestInfo{.sipCallId = "acd-1", .acdGroupId = shownGroup});
    auto* content = new QWidget;
    auto* strip = new QWidget;
    strip->setObjectName(QStringLiteral("operatorStrip"));
    // The rule is tied to the object name, so the background colours the strip alone and is not
    // inherited by the labels and buttons inside it.
    strip->setStyleSheet(QStringLiteral("#operatorStrip { background: %1; }").arg(DesignStorage::colors().darkSlate().name()));
    strip->setFixedHeight(130);
    auto* line = new QHBoxLayout(strip);
    line->setContentsMargins(16, 8, 12, 8);
    line->addWidget(text(QStringLiteral("op_aftercall · 00:42"), DesignStorage::textStyles().medium14(), Qt::white), 1,
                    Qt::AlignVCenter);
    line->addWidget(new corvala::CallThemeColumn(fixture.scope()));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(strip);
    column->addStretch();
    if (then) {
        // The content is the timer's context, so the step is dropped if the page is deleted first.
        // The fixture is captured by reference and has to outlive the step.
        QTimer::singleShot(0, content, [content, &fixture, then = std::move(then)] {
            then(*content, *fixture.scope().notifier(corvala::callThemePanelProvider));
        });
    }
    return content;
}

// Finds a descendant at any depth by type and object name. A missing one throws with the name in
// the message, so a renamed widget stops the scene instead of giving a wrong picture.
template <typename W>
W& part(QWidget& page, const char* name) {
    auto* found = page.findChild<W*>(QString::fromLatin1(name));
    if (!found) throw std::logic_error(std::string("the scene has no ") + name);
    return *found;
}

}  // namespace

std::vector<platform::state::Override> themesShown() { return inAfterCallWork(ThemeList::ofData(demoThemes())); }
std::vector<platform::state::Override> themesLoading() { return inAfterCallWork(std::nullopt); }
std::vector<platform::state::Override> themesFailed() {
    return inAfterCallWork(ThemeList{}.withError(std::make_exception_ptr(std::runtime_error("no themes"))));
}

QWidget* callThemesClosed(ScreenFixture& fixture) {
    // Index 3 is the theme with the overlong name, so the closed picker has to fit it into its
    // field.
    return panelWith(fixture, [](QWidget&, corvala::CallThemePanelNotifier& panel) { panel.select(demoThemes()[3]); });
}

QWidget* callThemesOpen(ScreenFixture& fixture) {
    return panelWith(fixture, [](QWidget& page, corvala::CallThemePanelNotifier&) {
        auto& picker = part<components::SearchableDropdown>(page, "callThemePicker");
        // The list is opened before the search text is set. Among the four names "or" occurs in
        // "Order status", with a capital, and in "Wholesale order over the yearly contract limit".
        picker.openPopup();
        picker.setSearchText(QStringLiteral("or"));
    });
}

QWidget* callThemeCreate(ScreenFixture& fixture) {
    return panelWith(fixture, [&fixture](QWidget& page, corvala::CallThemePanelNotifier& panel) {
        // The alert host has to be in the window before the click that brings up the dialog.
        // page.window() is the real top-level window only once the page has been placed in it,
        // hence the deferred step.
        platform::overlays::AlertHost::install(*page.window());
        part<QAbstractButton>(page, "callThemeCreate").click();
        // "Ok" on the empty form shows both fields' errors.
        const QString ok = fixture.scope().read(corvala::textsProvider).ok();
        // The button is found by its text, taken from the same texts the dialog is given, so the
        // lookup holds in whichever language the scene runs.
        for (auto* button : panel.createDialog().card()->findChildren<QAbstractButton*>()) {
            if (button->text() == ok) button->click();
        }
    });
}

QWidget* callThemesState(ScreenFixture& fixture) { return panelWith(fixture); }

}  // namespace tour
