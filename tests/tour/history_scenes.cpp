/*
 * Fills the history screen with a fixed set of calls and shows it on each of four tabs, with a row
 * opened, with the date picker, with a search query and with no calls. The calls are filtered by
 * kind and written into the paging controllers before the screen is built, so it finds its lists
 * ready. Steps that need the finished window are passed to historyOnTab as a callback and run from
 * the event loop.
 */
#include <QTabBar>
#include <QTimer>

#include "app/features/contacts/state/search_query.h"
#include "app/features/history/screens/history_call_type.h"
#include "app/features/history/screens/history_screen.h"
#include "app/features/history/state/history_controller.h"
#include "app/features/history/state/history_view_state.h"
#include "app/features/history/state/missing_calls.h"
#include "platform/overlays/alert_host.h"
#include "platform/overlays/context_menu_host.h"
#include "scenes.h"

namespace tour {

using namespace corvala;

namespace {

// Raw material for one history entry, which entriesOf turns into a nimbo::CallHistory. A
// contactType of 0 stands for no type and a null recordId for no recording.
struct Call {
    const char* title;
    const char* caller;
    const char* number;
    int contactType;
    const char* time;
    const char* duration;
    const char* recordId;
};

const std::vector<Call> calls = {
    {"Входящий вызов", "Acme Freight", "+74952223344", 1, "09:41", "00:01:05", "-1"},
    {"Исходящий вызов", "Ivan Petrov", "103", 3, "09:12", "00:03:04", nullptr},
    {"Пропущенный вызов", "Olga Kuznetsova", "+79031112233", 2, "08:55", "00:00:00", nullptr},
    {"Исходящий неудачный вызов", "+74991234567", "+74991234567", 0, "08:30", "00:00:00", nullptr},
    {"Голосовая почта", "Baltic Warehouses", "+78123334455", 1, "08:02", "00:00:21", nullptr},
    {"Групповой вызов", "Maria Lebedeva", "104", 3, "07:48", "00:00:42", nullptr},
    {"Конференция", "Support", "500", 0, "07:20", "00:10:10", nullptr},
    {"Пропущенный вызов", "Anna Berg", "+79165550101", 2, "07:02", "00:00:00", nullptr},
};

// Sorts a call by words in its Russian title, lowercased first because the titles begin with a
// capital. A title with both words counts as missed, not incoming, and a failed outgoing call
// still counts as outgoing. The voicemail, group and conference titles match none of the three, so
// those calls appear only under all.
bool ofKind(const Call& call, CallType kind) {
    const QString title = QString::fromUtf8(call.title).toLower();
    switch (kind) {
        case CallType::inc: return title.contains(QStringLiteral("входящий")) && !title.contains(QStringLiteral("пропущенный"));
        case CallType::out: return title.contains(QStringLiteral("исходящий"));
        case CallType::missing: return title.contains(QStringLiteral("пропущенный"));
        default: return true;
    }
}

std::vector<nimbo::CallHistory> entriesOf(CallType kind) {
    std::vector<nimbo::CallHistory> entries;
    const QString today = todayOnTheClock().toString(Qt::ISODate);
    for (const Call& call : calls) {
        if (!ofKind(call, kind)) continue;
        nimbo::CallHistory entry;
        // The number follows the position in the filtered list and the kind's name is appended, so
        // one call has a different id in each pager: the call with 103 gets 9002 under all and
        // 9001 under out.
        entry.id = std::to_string(9001 + entries.size()) + std::string(platform::enumName(kind));
        entry.direction = {{.title = call.title}};
        entry.dateTime = (today + QLatin1Char(' ') + QLatin1String(call.time) + QStringLiteral(":00+03:00")).toStdString();
        entry.abonent = {.caller = call.caller, .callerNumber = call.number,
                         .contactType = call.contactType ? std::optional<double>(call.contactType) : std::nullopt};
        entry.duration = call.duration;
        // The 65 seconds match the 00:01:05 of the one call that has a recordId; a second recorded
        // call would need a length of its own.
        if (call.recordId) entry.record = nimbo::CallHistory_Record{.id = call.recordId, .duration = 65};
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The four pagers hold their last pages: nothing is fetched.
void fillPagers(ScreenFixture& fixture, bool empty = false) {
    for (CallType kind : {CallType::all, CallType::inc, CallType::out, CallType::missing}) {
        PagingState state;
        state.itemList = empty ? std::vector<nimbo::CallHistory>() : entriesOf(kind);
        state.nextPageKey = std::nullopt;
        fixture.scope().notifier(pagingControllerProvider(kind))->setValue(std::move(state));
    }
}

QWidget* historyOnTab(ScreenFixture& fixture, int tab, std::function<void(HistoryScreen&)> then = {}) {
    fillPagers(fixture);
    auto missed = fixture.scope().notifier(missingCallsProvider);
    for (const char* id : {"m1", "m2"}) missed->addMissing(id, QDateTime::currentDateTimeUtc().addSecs(60));
    auto* screen = new HistoryScreen(fixture.scope());
    screen->tabs().setCurrentIndex(tab);
    if (then) {
        // Before the scene is placed in its window, window() cannot return that window, so the
        // host is installed later, from the event loop, and ahead of the callback that may rely on
        // it.
        QTimer::singleShot(0, screen, [screen, then = std::move(then)] {
            platform::overlays::AlertHost::install(*screen->window());
            then(*screen);
        });
    }
    return new platform::overlays::ContextMenuHost(screen);
}

}  // namespace

QWidget* historyAll(ScreenFixture& fixture) { return historyOnTab(fixture, 0); }
QWidget* historyIncoming(ScreenFixture& fixture) { return historyOnTab(fixture, 1); }
QWidget* historyOutgoing(ScreenFixture& fixture) { return historyOnTab(fixture, 2); }
QWidget* historyMissing(ScreenFixture& fixture) { return historyOnTab(fixture, 3); }

QWidget* historyPlayer(ScreenFixture& fixture) {
    return historyOnTab(fixture, 0, [](HistoryScreen& screen) { screen.list(0).setOpenRow(0); });
}

QWidget* historyEmpty(ScreenFixture& fixture) {
    fillPagers(fixture, true);
    return new platform::overlays::ContextMenuHost(new HistoryScreen(fixture.scope()));
}

// Goes around historyOnTab, so no tab is chosen and no missed calls are added; the query is in
// place before the screen is built.
QWidget* historyEnd(ScreenFixture& fixture) {
    fixture.scope().set(searchQueryProvider, std::string("an"));
    fillPagers(fixture);
    return new platform::overlays::ContextMenuHost(new HistoryScreen(fixture.scope()));
}

QWidget* historyDate(ScreenFixture& fixture) {
    return historyOnTab(fixture, 0, [](HistoryScreen& screen) { screen.openDatePicker(RangeEnd::from); });
}

}  // namespace tour
