// The history's screen and its record player closed while the fake PBX holds
// back what they asked for (a sign-out takes the screen away): the answers
// that come later are dropped quietly.
#include <gtest/gtest.h>

#include "app/features/history/screens/record_player.h"
#include "history_screen_fixture.h"
#include "tests/support/late_pbx.h"
#include "tests/support/mid_flight.h"

namespace historytest {
namespace {

class HistoryMidFlight : public HistoryScreenTest {
protected:
    void playRecord(const std::string& recordId) {
        nimbo::CallHistory entry;
        entry.id = "1";
        entry.record = nimbo::CallHistory_Record{.id = recordId, .duration = 2};
        window = corvala::test::mountInWindow(new corvala::PlayerControls(scope_, entry), QSize(420, 80));
        platform::overlays::AlertHost::install(*window);
    }
    test_support::LatePbx late{pbx()};
};

TEST_F(HistoryMidFlight, AScreenClosedMidFlightDropsTheLateAnswerQuietly) {
    const std::string recordId =
        pbx().addHistoryEntry(Kind::incoming, kNoon - 1min)["record"]["id"].get<std::string>();
    const std::vector<test_support::MidFlightRow> rows = {
        {.name = "history pages",
         .open =
             [this] {
                 late.hold("GET", "/webapi/user/101/call_history");
                 show();
             },
         .start = [this] { ASSERT_TRUE(late.reached()); },
         .close = [this] { window.reset(); },
         .answer = [this] { late.answer(); }},
        {.name = "record download",
         .open =
             [&, this] {
                 late.hold("GET", "/webapi/user/101/call_history/" + recordId + "/record");
                 playRecord(recordId);
             },
         .start = [this] { ASSERT_TRUE(late.reached()); },
         .close = [this] { window.reset(); },
         .answer = [this] { late.answer(); }},
    };
    test_support::runMidFlight(rows, log.lines);
}

}  // namespace
}  // namespace historytest
