// The history's screen and its record player closed while the fake PBX holds
// back what they asked for, or while a dialog of the player is open (a
// sign-out takes the screen away): what comes later is dropped quietly.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPointer>
#include <QSlider>
#include <QTest>

#include "app/features/history/screens/record_player.h"
#include "history_screen_fixture.h"
#include "tests/support/late_pbx.h"
#include "tests/support/mid_flight.h"

namespace corvala {
namespace {

class HistoryMidFlight : public HistoryScreenTest {
protected:
    void playRecord(const std::string& recordId) {
        nimbo::CallHistory entry;
        entry.id = "1";
        entry.record = nimbo::CallHistory_Record{.id = recordId, .duration = 2};
        player = new corvala::PlayerControls(scope_, entry);
        window = test_support::mountInWindow(player, QSize(420, 80));
        platform::overlays::AlertHost::install(*window);
    }
    // A dialog of the player whose slider the user moves after the player went.
    test_support::MidFlightRow sliding(const char* name, QAbstractButton& (corvala::PlayerControls::*button)() const) {
        return {.name = name,
                .open = [this] { playRecord("-1"); },
                .start =
                    [=, this] {
                        QTest::mouseClick(&(player->*button)(), Qt::LeftButton);
                        const auto alerts = platform::overlays::AlertHost::of(window.get())->openAlerts();
                        ASSERT_EQ(alerts.size(), 1u);
                        slider = alerts.front().card()->findChild<QSlider*>(QStringLiteral("slider"));
                    },
                .close = [this] { delete player; },
                .answer =
                    [this] {
                        if (slider) slider->setValue(8);  // still there until the event loop deletes it
                        window.reset();
                    }};
    }

    corvala::PlayerControls* player = nullptr;
    QPointer<QSlider> slider;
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
        sliding("speed dialog", &corvala::PlayerControls::speedButton),
        sliding("volume dialog", &corvala::PlayerControls::volumeButton),
    };
    test_support::runMidFlight(rows, log.lines);
}

}  // namespace
}  // namespace corvala
