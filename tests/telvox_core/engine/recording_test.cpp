/*
 * Runs calls between the engine and a sipp peer and checks the WAV files that recording leaves in
 * a folder of the test's own. The fixture points the engine at that folder before starting it, and
 * its helpers confirm a call, let audio flow and hang up, each waiting on an engine event or a
 * packet count rather than a fixed time. The files are read only after the call has ended, for
 * their number, their names and whether they hold sound.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>

#include "tests/support/rtp_sink.h"
#include "tests/support/sipp.h"
#include "tests/telvox_core/engine/engine_fixture.h"

namespace telvox_core::engine::testing {
namespace {

using Kind = EventRecorder::Kind;
using test_support::RtpSink;
using test_support::Sipp;

// The largest |sample| of a 16-bit PCM WAV file; -1 when it is no such file.
int wavPeak(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t data = bytes.find("data");
    // An empty or unreadable file fails the RIFF comparison, so it too gives -1.
    if (bytes.compare(0, 4, "RIFF") != 0 || data == std::string::npos) return -1;
    int peak = 0;
    // Samples start 8 bytes after the tag's first letter, past "data" and its four-byte length; an
    // odd last byte is left out.
    for (size_t i = data + 8; i + 1 < bytes.size(); i += 2) {
        // Low byte first: 0x18 then 0xFC make 0xFC18, which is -1000 and counts as 1000. Without
        // the unsigned casts a low byte of 0x80 or more would sign-extend over the high one.
        const auto sample = static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    return peak;
}

// A folder that does not exist counts as empty. Directory order is unspecified, hence the sort.
std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    if (!std::filesystem::exists(folder)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

class RecordingTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        records_ = folder_ / "records";
        engine_->setRecordsPath(records_.string());
        start(*engine_, events_);
    }

    // A call to a sipp peer, confirmed; the peer takes our audio at `media`.
    int confirmedCall(const Sipp& peer, const std::string& uri) {
        const int account = addAccount(*engine_, unregisteredAccount("101", "127.0.0.1:" + std::to_string(peer.port())));
        const int call = engine_->createCall(account);
        engine_->makeCall(call, uri, engine_->defaultCallOpParam());
        EXPECT_TRUE(events_.next([=](const EventRecorder::Event& e) {
            return e.kind == Kind::CallState && e.id == call && e.call.state == InvState::Confirmed;
        }));
        return call;
    }

    // Lets a second of the call's audio pass, as the peer counts it.
    void talk(const RtpSink& media) {
        // Counted from the packets already heard, so a second take needs 50 new ones.
        const int before = media.heard().audioPackets;
        EXPECT_TRUE(const_cast<RtpSink&>(media).waitFor([=](const RtpSink::Heard& h) { return h.audioPackets >= before + 50; }));
    }

    void hangUp(int call) {
        engine_->hangup(call, engine_->defaultCallOpParam());
        EXPECT_TRUE(events_.next([=](const EventRecorder::Event& e) {
            return e.kind == Kind::CallState && e.id == call && e.call.state == InvState::Disconnected;
        }));
    }

    std::filesystem::path records_;
};

TEST_F(RecordingTest, EachRecordingOfACallGetsAFileOfItsOwnUnderASafeName) {
    RtpSink media;
    Sipp peer(Sipp::Options("uas_answer").key("rtp_port", std::to_string(media.port())));
    // The remote user tries to climb out of the records folder.
    const int call = confirmedCall(peer, "sip:../../x%20y@127.0.0.1");
    EXPECT_TRUE(filesIn(records_).empty()) << "nothing is written before recording starts";
    for (int take = 0; take < 2; ++take) {
        engine_->startRecord(call);
        talk(media);
        engine_->stopRecord(call);
    }
    hangUp(call);
    EXPECT_TRUE(peer.passed()) << peer.output();

    const auto files = filesIn(records_);
    ASSERT_EQ(files.size(), 2u);
    const std::string first = files[0].filename().string();
    const std::string second = files[1].filename().string();
    // Of the user "../../x%20y" only "xy" is left: dots, slashes and the escaped space are gone.
    // What precedes "_xy_" must sort in the order of the takes, since after equal beginnings
    // "-2.wav" would sort before ".wav".
    EXPECT_NE(first.find("_xy_" + std::to_string(call) + ".wav"), std::string::npos) << first;
    EXPECT_NE(second.find("_xy_" + std::to_string(call) + "-2.wav"), std::string::npos) << second;
    // Silence would stay near 0 of a possible 32768, and a file that is no WAV gives -1.
    for (const auto& file : files) EXPECT_GT(wavPeak(file), 1000) << file;
}

TEST_F(RecordingTest, AutoRecordRecordsFromTheStartOfTheCall) {
    engine_->setAutoRecord(true);
    RtpSink media;
    Sipp peer(Sipp::Options("uas_answer").key("rtp_port", std::to_string(media.port())));
    const int call = confirmedCall(peer, "sip:102@127.0.0.1");
    talk(media);
    hangUp(call);
    const auto files = filesIn(records_);
    // Stops here on any other count, as files[0] is read next.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_NE(files[0].filename().string().find("_102_"), std::string::npos);
    EXPECT_GT(wavPeak(files[0]), 1000);
}

}  // namespace
}  // namespace telvox_core::engine::testing
