#pragma once

// The history screen in a window (with its menu host and alerts) over the
// call-history state signed in at the fake PBX as the operator, at noon of
// a day that holds only the entries a test adds.

#include <QApplication>
#include <QTabBar>
#include <QTest>
#include <memory>

#include "app/features/history/screens/history_call_type.h"
#include "app/features/history/screens/history_list_model.h"
#include "app/features/history/screens/history_row_body.h"
#include "app/features/history/screens/history_rows_view.h"
#include "app/features/history/screens/history_screen.h"
#include "platform/overlays/alert_host.h"
#include "platform/overlays/context_menu_host.h"
#include "tests/app/features/history/state/history_fixture.h"
#include "tests/support/recorded_log.h"
#include "tests/support/screen_fixture.h"

namespace corvala {

class HistoryScreenTest : public HistoryTest {
protected:
    void SetUp() override {
        test_support::prepareProcessForScreens();
        HistoryTest::SetUp();
    }
    void TearDown() override { window.reset(); }

    corvala::HistoryScreen& show() {
        window.reset();
        screen = new corvala::HistoryScreen(scope_);
        window = test_support::mountInWindow(new platform::overlays::ContextMenuHost(screen), QSize(420, 640));
        platform::overlays::AlertHost::install(*window);
        return *screen;
    }
    corvala::HistoryCallType& list(CallType type) { return screen->list(static_cast<int>(type)); }
    // Waits until the list has its first page, or more, or a note.
    bool settled(CallType type, int rows = 0) {
        return test_support::waitUntil([&] {
            const auto status = list(type).model().status();
            using enum corvala::HistoryListModel::Status;
            return status != loadingFirstPage && status != loadingNextPage && list(type).rowCount() >= rows;
        });
    }
    // Clicks the header of a row, scrolled into view.
    void tapRow(CallType type, int row) {
        auto& rows = list(type).view();
        rows.scrollTo(rows.model()->index(row, 0));
        QTest::mouseClick(rows.viewport(), Qt::LeftButton, {}, rows.headerRect(row).center());
    }
    QString messageOf(CallType type) {
        const auto* message = list(type).message();
        return message ? message->text() : QString();
    }
    std::size_t historyRequests() {
        std::size_t count = 0;
        for (const auto& request : pbx().requests()) count += request.path == "/webapi/user/101/call_history";
        return count;
    }

    test_support::RecordedLog log;
    std::unique_ptr<QWidget> window;
    corvala::HistoryScreen* screen = nullptr;
};

}  // namespace corvala
