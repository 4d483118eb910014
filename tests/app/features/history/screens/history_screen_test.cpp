/*
 * Drives the whole history screen over the fake PBX: tabs and missed badge, date range, notes,
 * paging, and the opening of rows. A test first sets providers and adds entries, then calls
 * show(), waits for the lists to settle, and only then clicks and compares. The screen reads its
 * state from the scope, which outlives the window, so a test that shows several screens has to
 * reset the pagers between them. Several checks count the requests the PBX received, which makes
 * the moment of clearing them important.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QTimeZone>
#include <algorithm>

#include "app/features/contacts/state/directory.h"
#include "app/features/contacts/state/directory_reading.h"
#include "app/features/contacts/state/search_query.h"
#include "app/ui/components/badges.h"
#include "history_screen_fixture.h"
#include "tests/support/context_menu.h"

namespace corvala {
namespace {

// to_time_t counts in seconds, hence the 60 for one minute past the fixture's noon, expressed in
// UTC.
QDateTime afterNoon() { return QDateTime::fromSecsSinceEpoch(std::chrono::system_clock::to_time_t(kNoon) + 60, QTimeZone::utc()); }

void tap(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

TEST_F(HistoryScreenTest, FourTabsAndTheMissedBadgeThatOpeningTheMissedTabClears) {
    auto missed = scope_.notifier(corvala::missingCallsProvider);
    // The ids are distinct and added before the screen exists, so the badge must pick up a count
    // of 3 that was already there.
    for (const char* id : {"1", "2", "3"}) missed->addMissing(id, afterNoon());
    show();
    ASSERT_EQ(screen->tabs().count(), 4);
    EXPECT_EQ(screen->tabs().tabText(0), "All calls");
    EXPECT_EQ(screen->tabs().tabText(1), "Incoming");
    EXPECT_EQ(screen->tabs().tabText(2), "Outgoing");
    EXPECT_EQ(screen->tabs().tabText(3), "Missing");
    EXPECT_TRUE(screen->missedBadge().isBadgeVisible());
    EXPECT_EQ(screen->missedBadge().text(), "3");

    screen->tabs().setCurrentIndex(1);
    EXPECT_EQ(missedCount(), 3) << "only the missed tab clears the count";
    screen->tabs().setCurrentIndex(3);
    EXPECT_EQ(missedCount(), 0);
    EXPECT_FALSE(screen->missedBadge().isBadgeVisible());
    // The missed tab is still the current one here, which is what keeps the new call from being
    // counted.
    missed->addMissing("4", afterNoon());
    EXPECT_EQ(missedCount(), 0) << "a call missed while the missed tab shows is seen";
}

TEST_F(HistoryScreenTest, TheBandShowsTheRangeAndAPickedStartAfterTheEndReloadsTheFourLists) {
    scope_.set(corvala::historyDateFilterProvider, {QDate(2020, 6, 10), QDate(2020, 6, 12)});
    show();
    EXPECT_EQ(screen->dateBandText(), "10.06.2020 - 12.06.2020");
    for (CallType type : kAllTypes) ASSERT_TRUE(settled(type));

    // Cleared only after the four lists have settled. A first-load request arriving later would
    // count towards the four below and fail the date checks, as it carries the old start.
    pbx().clearRequests();
    screen->openDatePicker(corvala::RangeEnd::from);
    auto* picker = window->findChild<QCalendarWidget*>(QStringLiteral("datePicker"));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->selectedDate(), QDate(2020, 6, 10));
    EXPECT_EQ(picker->minimumDate(), QDate(2019, 1, 1));
    // The limit is today, not the end of the range, which is why 14 June can be picked as a start
    // although the range ends on the 12th.
    EXPECT_EQ(picker->maximumDate(), QDate(2020, 6, 15)) << "today on the window's clock";
    picker->setSelectedDate(QDate(2020, 6, 14));
    QAbstractButton* ok = nullptr;
    for (auto* button : window->findChildren<QAbstractButton*>()) {
        if (button->text() == "Ok") ok = button;
    }
    ASSERT_NE(ok, nullptr);
    tap(ok);
    // The reversed range is kept as picked: the band does not swap the ends, and the requests
    // below must carry the same two dates.
    EXPECT_EQ(screen->dateBandText(), "14.06.2020 - 12.06.2020");
    // The lists send their requests from the event loop, so wait turning it.
    const auto historyRequests = [&] {
        return std::ranges::count_if(pbx().requests(), [](const auto& request) {
            return request.path == "/webapi/user/101/call_history";
        });
    };
    // settled() looks only at the present status and row count, so on its own it could accept the
    // state from before the reload. Waiting for four requests first rules that out.
    ASSERT_TRUE(test_support::waitUntil([&] { return historyRequests() >= 4; }));
    for (CallType type : kAllTypes) ASSERT_TRUE(settled(type));
    for (const auto& request : pbx().requests()) {
        if (request.path != "/webapi/user/101/call_history") continue;
        EXPECT_THAT(request.query, ::testing::HasSubstr("dateStart=14.06.2020"));
        EXPECT_THAT(request.query, ::testing::HasSubstr("dateEnd=12.06.2020"));
    }
}

// The picker lives on the window, above the screen, which a sign-out takes away.
TEST_F(HistoryScreenTest, AnOpenDatePickerClosesWithTheScreen) {
    show();
    screen->openDatePicker(corvala::RangeEnd::to);
    auto& alerts = *platform::overlays::AlertHost::of(window.get());
    ASSERT_EQ(alerts.openAlerts().size(), 1U);
    // Only the screen goes; the window and its alert host stay, so the host can still be asked. Qt
    // takes a deleted child off its parent, so the later window reset does not delete it twice.
    delete screen;
    screen = nullptr;
    // Checked without turning the event loop: the alert must be gone as soon as the delete
    // returns.
    EXPECT_TRUE(alerts.openAlerts().empty());
}

TEST_F(HistoryScreenTest, EachStateOfAListHasItsNote) {
    // entries is how many calls the PBX holds, rows how many the list must show. They differ when
    // the query filters (3 calls, 1 match for acme) or the load fails (3 calls, no row).
    struct Case {
        std::string query;
        int entries;
        bool fails;
        int rows;
        QString note;
    };
    const std::vector<Case> cases = {
        {"", 0, false, 0, "Nothing found in chosen date range"},
        {"zz", 0, false, 0, "Nothing found for query zz from 15.06.2020 to 15.06.2020"},
        {"", 3, false, 3, "Nothing more found in chosen date range"},
        {"acme", 3, false, 1, "Nothing more found for query acme from 15.06.2020 to 15.06.2020"},
        {"", 3, true, 0, "Error loading data"},
    };
    for (const auto& [query, entries, fails, rows, note] : cases) {
        window.reset();  // its lists would ask for the pages at once
        pbx().dropAddedHistory();
        pbx().clearRules();
        // The index also picks the kind, so three entries are three different kinds of call, 10,
        // 20 and 30 minutes before noon.
        for (int i = 0; i < entries; ++i) add(static_cast<Kind>(i), kNoon - std::chrono::minutes(10 * (i + 1)));
        if (fails) {
            auto rule = historyRule();
            rule.times = 0;
            rule.status = 500;
            rule.body = "{}";
            pbx().addRule(rule);
        }
        scope_.set(corvala::searchQueryProvider, query);
        // The pagers live in the scope and would carry the previous case's rows and status over to
        // the new screen.
        corvala::resetHistoryPagers(scope_, corvala::FirstPage::leftToTheList);
        show();
        // settled() accepts this many rows or more, so the exact count is checked separately after
        // it.
        ASSERT_TRUE(settled(CallType::all, rows)) << query;
        EXPECT_EQ(list(CallType::all).rowCount(), rows) << query;
        EXPECT_EQ(messageOf(CallType::all), note) << query;
    }
}

TEST_F(HistoryScreenTest, PagesAreAskedForAsTheEndOfTheRowsComesIntoView) {
    for (int i = 0; i < 25; ++i) add(Kind::incoming, kNoon - std::chrono::minutes(i + 1));
    show();
    ASSERT_TRUE(settled(CallType::all, 10));
    auto& all = list(CallType::all);
    tapRow(CallType::all, 0);
    const auto* body = all.openBody();
    // Each appended page moves the scroll bar's maximum, so every poll scrolls to the new end. The
    // 25 entries come as 10, 10 and 5.
    ASSERT_TRUE(test_support::waitUntil([&] {
        all.view().verticalScrollBar()->setValue(all.view().verticalScrollBar()->maximum());
        return all.model().status() == corvala::HistoryListModel::Status::lastPageReached;
    }));
    ASSERT_EQ(all.rowCount(), 25);
    // Compares pointers: the same body widget must survive, not an equal one built again.
    EXPECT_EQ(all.openBody(), body) << "appended pages leave the open row as it is";
    const auto loaded = ids(CallType::all);
    for (int row = 0; row < all.rowCount(); ++row) EXPECT_EQ(all.entry(row).id, loaded.at(row)) << row;
    EXPECT_EQ(messageOf(CallType::all), "Nothing more found in chosen date range");
    scope_.set(corvala::langProvider, std::string("ru"));
    EXPECT_EQ(messageOf(CallType::all), "Это все записи из журнала вызовов за выбранный период")
        << "the note follows the language";
    // The four lists share one path, so the direction in the query singles out the requests of the
    // list of all calls.
    std::size_t pagesOfAll = 0;
    for (const auto& request : pbx().requests()) {
        pagesOfAll += request.path == "/webapi/user/101/call_history" && request.query.find("direction=0") != std::string::npos;
    }
    EXPECT_EQ(pagesOfAll, 3u) << "pages at 0, 10 and 20, each asked for once";
}

TEST_F(HistoryScreenTest, OneRowIsOpenAtATimeAndOnlyADomainUserOffersTheChat) {
    // The outgoing call resolves to this contact. The missed call's number belongs to nobody
    // listed, so its row stands for an unknown party.
    scope_.set(corvala::persistentContactsProvider,
               corvala::sharedList<corvala::Contact>({{.id = 103, .contactType = corvala::ContactType::domainUsers,
                                                       .displayName = "Ivan Petrov", .name = "103",
                                                       .domainName = "example.test"}}));
    add(Kind::outgoing, kNoon - std::chrono::minutes(1));
    add(Kind::missed, kNoon - std::chrono::minutes(2));
    show();
    ASSERT_TRUE(settled(CallType::all, 2));
    auto& all = list(CallType::all);
    tapRow(CallType::all, 0);
    ASSERT_NE(all.openBody(), nullptr);
    EXPECT_EQ(all.openBody()->party().displayName, "Ivan Petrov");
    // Aims two pixels inside the bottom left corner of the body, well away from the header that
    // toggles the row.
    QTest::mouseClick(all.openBody(), Qt::LeftButton, {}, QPoint(2, all.openBody()->height() - 2));
    EXPECT_EQ(all.openRow(), 0) << "a click in the body leaves the row open";
    tapRow(CallType::all, 1);
    EXPECT_EQ(all.openRow(), 1);
    EXPECT_EQ(all.findChildren<corvala::HistoryRowBody*>().size(), 1u) << "opening a second row closes the first";
    EXPECT_EQ(all.openBody()->party().contactType, corvala::ContactType::unknown);
    EXPECT_EQ(all.openBody()->party().displayName, "+79031112233");
    EXPECT_EQ(all.openBody()->callDetails().number.number, "+79031112233");
    tapRow(CallType::all, 1);
    // A second tap on the open row closes it, and -1 stands for no open row.
    EXPECT_EQ(all.openRow(), -1);
    EXPECT_EQ(all.findChildren<corvala::HistoryRowBody*>().size(), 0u);

    const auto menuOf = [&all](int row) {
        auto& rows = all.view();
        return test_support::menuTextsAt(rows.viewport(), rows.headerRect(row).center());
    };
    EXPECT_EQ(menuOf(0), std::vector<QString>{"Chat"});
    EXPECT_TRUE(menuOf(1).empty());
}

}  // namespace
}  // namespace corvala
