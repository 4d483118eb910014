// The active calls panel over a real call: its menu holds, resumes, mutes and
// records the call, and its row's hang-up button ends it. The far end is a
// sipp behind the registrar.
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <filesystem>

#include "app/features/calls/screens/active_call_tile.h"
#include "app/features/calls/screens/active_calls_expansion_panel.h"
#include "app/features/calls/screens/tile_actions.h"
#include "app/features/calls/state/dialling.h"
#include "app/ui/components/buttons.h"
#include "platform/overlays/context_menu_host.h"
#include "telvox/pjproject_binds/endpoint.h"
#include "tests/app/shell/sip/sip_screen_fixture.h"

namespace corvala {
namespace {

using enum telvox::PjsipInvState;
using test_support::Sipp;
using test_support::waitUntil;

// Drives a real call from the panel's context menu and hang-up button and checks what came of it.
// A test first gets its far end from callAnsweredBy, which stores the call's id and mounts the
// panel that tile() and choose() then reach into. choose() takes an Entry as a position in the
// row's menu, so the enumerators must keep the order of the menu's actions. The outcome is read
// from the messages sipp logged, the audio that media hears, the files in the records folder or
// the call's state.
enum class Entry { recording, transfer, hold, microphone };

class ActiveCallMenuThroughSipp : public SipScreenFixture {
protected:
    // A sipp registered as 102 running the scenario, called and answered,
    // with the panel listing the call.
    std::unique_ptr<Sipp> callAnsweredBy(const std::string& scenario) {
        auto [party, id] = answeredBy102(scenario);
        // party names part of a structured binding, which a return statement does not move by
        // itself, and a unique_ptr cannot be copied, hence the explicit moves here and below.
        if (!id) return std::move(party);
        call = *id;
        panel = new ActiveCallsExpansionPanel(scope());
        mount(new platform::overlays::ContextMenuHost(panel), QSize(425, 300));
        return std::move(party);
    }

    // The panel lists the one call the test placed, so the first tile is that call's. The panel
    // must have been mounted by callAnsweredBy.
    ActiveCallTile* tile() { return panel->tiles().at(0); }

    // Opens the row's menu and chooses the entry.
    void choose(Entry entry) {
        const QPoint at(20, 20);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, tile()->mapToGlobal(at));
        // sendEvent delivers the event before it returns, so the menu has to be open by the next
        // line.
        QApplication::sendEvent(tile(), &event);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        // Entry::hold is 2 and so takes the third action. A separator is an action as well, so one
        // added to the menu would shift the positions after it.
        menu->actions().at(static_cast<int>(entry))->trigger();
        // Triggering an action from code does not take the popup down as a click would, so it is
        // closed here, before the next choose() asks for the active popup.
        menu->close();
        QCoreApplication::processEvents();
    }

    // The count runs from the start of the call: 1 for the answered call, 2 once the hold is
    // agreed, 3 once the call is resumed.
    bool acknowledged(const Sipp& party, std::size_t count) {
        return waitUntil([&] {
            const std::string messages = party.messages();
            std::size_t seen = 0;
            // The search includes "sip:" so that it finds request lines only. A CSeq header names
            // ACK too, but no address follows it there.
            for (auto at = messages.find("ACK sip:"); at != std::string::npos; at = messages.find("ACK sip:", at + 1))
                ++seen;
            return seen >= count;
        });
    }

    void hangUp() { scope().read(callControlPortProvider)->hangupCall(call); }

    int call = -1;
    ActiveCallsExpansionPanel* panel = nullptr;
};

TEST_F(ActiveCallMenuThroughSipp, HoldSendsOnlyOurAudioAndUnholdResumesBothWays) {
    auto party = callAnsweredBy("uas_hold");
    choose(Entry::hold);
    ASSERT_TRUE(acknowledged(*party, 2)) << party->messages();
    choose(Entry::hold);
    ASSERT_TRUE(acknowledged(*party, 3)) << party->messages();
    const std::string messages = party->messages();
    // The first INVITE set up the call and precedes the first ACK, so the next one after that ACK
    // carries the hold, and the last one in the log carries the resumption. Had only one of the
    // two been sent, both searches would stop at the same place.
    const auto holding = messages.find("INVITE sip:", messages.find("ACK sip:"));
    const auto resuming = messages.rfind("INVITE sip:");
    ASSERT_NE(holding, resuming);
    EXPECT_NE(messages.substr(holding, resuming - holding).find("a=sendonly"), std::string::npos) << messages;
    EXPECT_NE(messages.substr(resuming).find("a=sendrecv"), std::string::npos) << messages;
    hangUp();
    EXPECT_TRUE(party->passed()) << party->output();
}

TEST_F(ActiveCallMenuThroughSipp, TurningTheMicrophoneOffSilencesOurAudio) {
    auto party = callAnsweredBy("uas_answer");
    auto loud = [](const test_support::RtpSink::Heard& heard) { return heard.lastAudioPeak > 2000; };
    // The tone has to be heard before muting, or silence afterwards would prove nothing. The
    // limits of 2000 and 200 lie apart, so a level between them counts neither as loud nor as
    // silent.
    ASSERT_TRUE(media.waitFor(loud)) << "no tone from the null microphone";
    choose(Entry::microphone);
    EXPECT_TRUE(media.waitFor([](const auto& heard) { return heard.lastAudioPeak < 200; }))
        << media.heard().lastAudioPeak;
    choose(Entry::microphone);
    EXPECT_TRUE(media.waitFor(loud));
    hangUp();
    EXPECT_TRUE(party->passed()) << party->output();
}

TEST_F(ActiveCallMenuThroughSipp, RecordingOnAndOffLeavesAWaveFileInTheRecordsFolder) {
    const auto records = documents.path() / "records";
    telvox::Endpoint::setRecordsPath(records.string());
    auto party = callAnsweredBy("uas_answer");
    choose(Entry::recording);
    const int before = media.heard().audioPackets;
    // Leaves something to record: if 40 packets had been heard when recording began, this waits
    // for the 66th.
    ASSERT_TRUE(media.waitFor([before](const auto& heard) { return heard.audioPackets > before + 25; }));
    choose(Entry::recording);
    hangUp();
    EXPECT_TRUE(party->passed()) << party->output();
    std::vector<std::filesystem::path> waves;
    // directory_iterator throws on a folder that does not exist. With this check a recording that
    // was never made fails on the count of files below.
    if (std::filesystem::exists(records)) {
        for (const auto& entry : std::filesystem::directory_iterator(records)) {
            if (entry.path().extension() == ".wav") waves.push_back(entry.path());
        }
    }
    ASSERT_EQ(waves.size(), 1u);
    EXPECT_GT(std::filesystem::file_size(waves[0]), 44u) << "more than a WAV header";
}

TEST_F(ActiveCallMenuThroughSipp, TheRowsHangUpButtonEndsTheCall) {
    auto party = callAnsweredBy("uas_answer");
    QTest::mouseClick(tile()->actions()->hangUpButton(), Qt::LeftButton);
    EXPECT_TRUE(party->passed()) << "the BYE reached the far end: " << party->output();
    EXPECT_TRUE(waitUntil([&] { return stateOf(call) == pjsipInvStateDisconnected; }));
}

}  // namespace
}  // namespace corvala
