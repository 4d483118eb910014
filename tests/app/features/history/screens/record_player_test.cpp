/*
 * Tests the player of a call record against the fake PBX and a real QMediaPlayer: download, play,
 * pause and replay, speed and volume dialogs, seeking, and players that go away early. The fixture
 * mounts one player at a time in its own window with an alert host, and follows its sourceLoaded
 * signal. A test starts a player with play(), or hands one made by a row to follow(), and then
 * waits on loaded() before it looks at the source. Requests seen by the PBX show what was fetched
 * and how often.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAudioOutput>
#include <QMediaPlayer>
#include <QPointer>
#include <QSlider>
#include <QTest>

#include "app/features/history/screens/record_player.h"
#include "history_screen_fixture.h"

namespace corvala {
namespace {

using corvala::Milliseconds;
using corvala::PlayerControls;
using namespace std::chrono_literals;

// A record's path is this prefix, its id and "/record". With a star in place of the rest it serves
// as the pattern of a scripted rule.
const std::string kRecordPath = "/webapi/user/101/call_history/";

// The entry's own id stays 1 and is unrelated to the record's. The seconds are the length the
// entry claims, which the seek bar shows before the media is known.
nimbo::CallHistory recorded(std::string recordId, double seconds = 2) {
    nimbo::CallHistory entry;
    entry.id = "1";
    entry.record = nimbo::CallHistory_Record{.id = std::move(recordId), .duration = seconds};
    return entry;
}

class RecordPlayer : public HistoryScreenTest {
protected:
    PlayerControls& play(const nimbo::CallHistory& entry) {
        // The previous window goes first and takes its player along, so only one player is alive
        // at a time.
        window.reset();
        player = new PlayerControls(scope_, entry);
        follow(player);
        window = test_support::mountInWindow(player, QSize(420, 80));
        platform::overlays::AlertHost::install(*window);
        return *player;
    }
    // Picks paths by their ending, so the history pages a shown screen asks for are not counted.
    // The order is that of arrival.
    std::vector<std::string> recordRequests() {
        std::vector<std::string> paths;
        for (const auto& request : pbx().requests()) {
            if (request.path.ends_with("/record")) paths.push_back(request.path);
        }
        return paths;
    }
    // Notes the end of the player's download, which may come while the
    // window is being shown.
    void follow(PlayerControls* shown) {
        player = shown;
        downloaded = false;
        // The signal also comes after a failed download, so loaded() tells that the attempt is
        // over, not that there is a source. The connection ends with the player, while the flag
        // belongs to the fixture.
        QObject::connect(player, &PlayerControls::sourceLoaded, [this] { downloaded = true; });
    }
    bool loaded() { return test_support::waitUntil([this] { return downloaded; }); }
    void press(QAbstractButton& button) { QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center()); }
    // The slider of the alert the button opened, moved to `step` of ten.
    void slide(QAbstractButton& button, int step) {
        // An ASSERT here leaves only this helper, not the calling test. The dismissal at the end
        // matters too: the next call expects to find exactly one open alert.
        press(button);
        const auto alerts = platform::overlays::AlertHost::of(window.get())->openAlerts();
        ASSERT_EQ(alerts.size(), 1u);
        auto* slider = alerts.front().card()->findChild<QSlider*>(QStringLiteral("slider"));
        ASSERT_NE(slider, nullptr);
        slider->setValue(step);
        alerts.front().dismiss();
    }
    bool playing() { return player->player().playbackState() == QMediaPlayer::PlayingState; }

    PlayerControls* player = nullptr;
    bool downloaded = false;
};

TEST_F(RecordPlayer, ARecordedRowDownloadsItsRecordOnceAndPlaysPausesAndReplaysItFromMemory) {
    const std::string recordId =
        pbx().addHistoryEntry(Kind::incoming, kNoon - 1min)["record"]["id"].get<std::string>();
    show();
    ASSERT_TRUE(settled(CallType::all, 1));
    auto& all = list(CallType::all);
    tapRow(CallType::all, 0);
    ASSERT_NE(all.findChild<PlayerControls*>(), nullptr);
    // The row built this player itself, so play() never saw it and the signal has to be connected
    // here.
    follow(all.findChild<PlayerControls*>());
    EXPECT_EQ(player->seekBar().timeText(), "00:00/00:02") << "the entry's length until the player knows it";
    ASSERT_TRUE(loaded());
    EXPECT_EQ(recordRequests(), std::vector<std::string>{kRecordPath + recordId + "/record"});
    ASSERT_NE(player->source(), nullptr);
    EXPECT_TRUE(player->source()->data().startsWith("RIFF")) << "the decoded WAV, held in memory";
    EXPECT_EQ(player->player().sourceDevice(), player->source());

    EXPECT_THAT(player->playImage().toStdString(), ::testing::EndsWith("play.svg"));
    press(player->playButton());
    // Waits for the position to move, which proves that sound is being played and not merely that
    // the state changed.
    ASSERT_TRUE(test_support::waitUntil([&] { return player->player().position() > 0; }));
    EXPECT_THAT(player->playImage().toStdString(), ::testing::EndsWith("pause.svg"));
    EXPECT_EQ(player->seekBar().data().duration, 2000ms);
    press(player->playButton());
    EXPECT_FALSE(playing());
    EXPECT_THAT(player->playImage().toStdString(), ::testing::EndsWith("play.svg"));
    press(player->playButton());
    ASSERT_TRUE(test_support::waitUntil([&] { return player->player().mediaStatus() == QMediaPlayer::EndOfMedia; }));
    EXPECT_THAT(player->playImage().toStdString(), ::testing::EndsWith("reload.svg"));
    press(player->playButton());
    EXPECT_TRUE(playing());
    // The end of a two-second record lies near 2000 ms, so a position under 1000 can only mean a
    // fresh start.
    EXPECT_LT(player->player().position(), 1000) << "replay starts from the beginning";

    tapRow(CallType::all, 0);
    EXPECT_EQ(all.findChild<PlayerControls*>(), nullptr) << "closing the row drops its player";
    // Still one request after play, pause, resume and replay: none of them fetched the record
    // again.
    EXPECT_EQ(recordRequests().size(), 1u);
}

TEST_F(RecordPlayer, SpeedAndVolumeChangeWhileTheirSliderMovesAndASeekWaitsForTheDragToEnd) {
    play(recorded(pbx().addHistoryEntry(Kind::outgoing, kNoon - 1min)["record"]["id"].get<std::string>(), 3));
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(test_support::waitUntil([&] { return player->seekBar().data().duration == 3000ms; }));
    EXPECT_EQ(player->speedButton().text(), "1x");
    // Step 8 of the speed slider gives a rate of 1.3, whereas a volume step is a tenth, so step 3
    // gives 0.3.
    slide(player->speedButton(), 8);
    EXPECT_DOUBLE_EQ(player->player().playbackRate(), 1.3);
    EXPECT_EQ(player->speedButton().text(), "1.3x");
    slide(player->volumeButton(), 3);
    EXPECT_FLOAT_EQ(player->audioOutput().volume(), 0.3f);

    corvala::SeekBar& seek = player->seekBar();
    // These numbers repeat the seek bar's layout: a track with 20 pixels free on either side,
    // about 11 above the bottom edge. On a bar 420 wide the track is 380 and its middle lies at
    // 210. A change of that layout has to be followed here.
    const int y = seek.height() - 11;
    const int left = 20;
    const int width = seek.width() - 40;
    QTest::mousePress(&seek, Qt::LeftButton, {}, QPoint(left + width / 4, y));
    // Built by hand so that it reads as a drag: no button changed with this event, but the left
    // one is held down.
    QMouseEvent move(QEvent::MouseMove, QPointF(left + width / 2, y), seek.mapToGlobal(QPointF(left + width / 2, y)),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(&seek, &move);
    // Half the track of a 3000 ms record is 1500 ms; the tolerance of 60 absorbs pixel rounding.
    EXPECT_NEAR(seek.shownPosition().count(), 1500, 60) << "the thumb follows the drag";
    EXPECT_EQ(player->player().position(), 0) << "no seek before the drag ends";
    QTest::mouseRelease(&seek, Qt::LeftButton, {}, QPoint(left + width / 2, y));
    // The player carries out a seek in its own time, so the position is awaited before it is
    // compared.
    ASSERT_TRUE(test_support::waitUntil([&] { return player->player().position() > 1000; }));
    EXPECT_NEAR(player->player().position(), 1500, 60);
}

TEST_F(RecordPlayer, RecordIdsAreRequestedAsWrittenAndMinusOneOrNoNumberFetchesNothing) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"-1", {}},
        {"abc", {}},
        {"17.0", {kRecordPath + "17.0/record"}},
    };
    for (const auto& [id, requested] : cases) {
        pbx().clearRequests();
        play(recorded(id));
        // The request must have reached the PBX before the next play() destroys this player, or it
        // might never be sent.
        if (!requested.empty()) {
            ASSERT_TRUE(pbx().waitForRequests(requested.front(), 1)) << id;
        }
        // A later player's download marks the end of anything the first one sent.
        play(recorded("0"));
        ASSERT_TRUE(loaded());
        auto paths = recordRequests();
        // Takes out the marker player's own request, so no case may use the id 0.
        std::erase(paths, kRecordPath + "0/record");
        EXPECT_EQ(paths, requested) << id;
    }
}

// The dialogs live on the window, above the history screen, which a
// sign-out takes away with its players.
TEST_F(RecordPlayer, SpeedAndVolumeDialogsCloseWithThePlayerSoALateSlideReachesNothing) {
    for (const bool speed : {true, false}) {
        SCOPED_TRACE(speed ? "speed" : "volume");
        // A record id of -1 fetches nothing, so no download runs beside the dialog.
        play(recorded("-1"));
        press(speed ? player->speedButton() : player->volumeButton());
        auto& alerts = *platform::overlays::AlertHost::of(window.get());
        ASSERT_EQ(alerts.openAlerts().size(), 1u);
        // The QPointer turns null once the slider is deleted, so the late slide below never
        // touches a dead widget.
        const QPointer<QSlider> slider = alerts.openAlerts().front().card()->findChild<QSlider*>("slider");
        ASSERT_TRUE(slider);

        delete player;
        EXPECT_TRUE(alerts.openAlerts().empty());
        if (slider) slider->setValue(8);  // still there until the event loop deletes it
    }
}

TEST_F(RecordPlayer, ADownloadThatFailsOrEndsAfterThePlayerWentLeavesNothingBehind) {
    peers::fake_pbx::ScriptRule failing;
    failing.path = kRecordPath + "*";
    failing.status = 500;
    failing.body = "{}";
    // Only the first matching request fails; the rule is used up before the stalled one is added.
    failing.times = 1;
    pbx().addRule(failing);
    play(recorded("7001"));
    ASSERT_TRUE(loaded());
    EXPECT_EQ(player->source(), nullptr) << "a failed download leaves the player empty";
    EXPECT_TRUE(std::ranges::any_of(log.lines, [](const std::string& line) {
        return line.find("History: the record 7001 could not be fetched") != std::string::npos;
    }));

    peers::fake_pbx::ScriptRule stalled;
    stalled.path = kRecordPath + "*";
    stalled.stall = true;
    stalled.times = 1;
    pbx().addRule(stalled);
    play(recorded("7001"));
    // The count is 2 because the failed attempt above asked for the same path and the requests
    // were not cleared. One would be true at once, before the stalled request arrived.
    ASSERT_TRUE(pbx().waitForRequests(kRecordPath + "7001/record", 2));
    window.reset();  // the row closes while the fake holds the record back
    // Released only after the player is gone, so the answer finds no receiver. Waiting for the
    // next download turns the event loop, which gives that late answer its chance to do harm.
    pbx().releaseStalled();
    const std::string id = pbx().addHistoryEntry(Kind::incoming, kNoon - 1min)["record"]["id"].get<std::string>();
    play(recorded(id));
    ASSERT_TRUE(loaded()) << "the window goes on working";
    EXPECT_NE(player->source(), nullptr);
}

}  // namespace
}  // namespace corvala
