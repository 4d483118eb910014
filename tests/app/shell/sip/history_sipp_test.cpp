// A history row's call button dialling the row's number through the real SIP core.
#include <QTest>

#include "app/features/history/screens/history_call_type.h"
#include "app/features/history/screens/history_row_body.h"
#include "app/features/history/screens/history_rows_view.h"
#include "app/features/history/state/history_controller.h"
#include "platform/overlays/context_menu_host.h"
#include "tests/app/shell/sip/sip_screen_fixture.h"

namespace corvala {
namespace {


// Opens a row of the call history and dials from the button in its body. The entry is put straight
// into the paging controller, the list built over it shows it as row 0, and a click on that row's
// header creates the body that holds the button. The far end answering as 205 confirms the number
// dialled.
class HistoryThroughSipp : public SipScreenFixture {};

TEST_F(HistoryThroughSipp, TheCallButtonOfAnOpenRowDialsItsCallerNumber) {
    auto farEnd = answeringAs("205");
    nimbo::CallHistory entry;
    entry.id = "1";
    entry.direction = {{.title = "Входящий"}};
    entry.dateTime = "2024-05-01 10:00:00+03:00";
    entry.abonent = {.caller = "Boris Petrov", .callerNumber = "205"};
    entry.duration = "00:00:05";
    // Set before the list is built: a single page with one entry, no key for a further page and no
    // error.
    scope().notifier(pagingControllerProvider(CallType::all))
        ->setValue(PagingState{.itemList = std::vector{entry}, .nextPageKey = std::nullopt, .error = nullptr});
    auto* list = new HistoryCallType(scope(), CallType::all);
    mount(new platform::overlays::ContextMenuHost(list), QSize(425, 400));

    auto& rows = list->view();
    // The header is clicked through the viewport at the place headerRect gives, since it is not
    // looked up as a widget of its own.
    QTest::mouseClick(rows.viewport(), Qt::LeftButton, {}, rows.headerRect(0).center());
    ASSERT_NE(list->openBody(), nullptr);
    auto* call = list->openBody()->findChild<QWidget*>(QStringLiteral("call"));
    ASSERT_NE(call, nullptr);
    QTest::mouseClick(call, Qt::LeftButton, {}, call->rect().center());
    hangUpOnceAnswered(*farEnd, "205");
}

}  // namespace
}  // namespace corvala
