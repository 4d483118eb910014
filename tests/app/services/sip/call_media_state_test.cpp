// A call's media as the screens see it: the first audio and the first video
// stream of each report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/services/sip/sip_state.h"
#include "platform/state/state.h"
#include "tests/support/recorded_log.h"

namespace corvala {
namespace {

using telvox::CallMediaInfo;
using telvox::PjmediaDir;
using telvox::PjmediaType;
using telvox::PjsuaCallMediaStatus;

// Fills the audio slot and the video fields whatever the type is. The expected values below name
// only the fields of their own kind, so a slot copied into a video entry, or a window id into an
// audio one, makes the comparison fail.
CallMediaInfo stream(unsigned index, PjmediaType type, PjsuaCallMediaStatus status) {
    return {.index = index,
            .type = type,
            .dir = PjmediaDir::pjmediaDirEncodingDecoding,
            .status = status,
            .audioConfSlot = 3,
            .videoIncomingWindowId = 7,
            .videoCapDev = 1};
}

// The reports build on each other in one scope, so the order of the rows matters: each expected
// value includes what earlier reports left behind.
TEST(CallMediaState, TakesTheFirstAudioAndVideoStreamOfEachReportAndKeepsWhatAReportLacks) {
    using enum PjmediaType;
    using enum PjsuaCallMediaStatus;
    // Index 1, not 0: the stream at index 0 in the first report is of type none and must be passed
    // over. The later audio stream, index 3 with an error status, must not replace this one.
    const CallMedia activeAudio{.index = 1,
                                .type = pjmediaTypeAudio,
                                .dir = PjmediaDir::pjmediaDirEncodingDecoding,
                                .status = pjsuaCallMediaActive,
                                .audioConfSlot = 3};
    const CallMedia heldAudio{.index = 1,
                              .type = pjmediaTypeAudio,
                              .dir = PjmediaDir::pjmediaDirEncodingDecoding,
                              .status = pjsuaCallMediaLocalHold,
                              .audioConfSlot = 3};
    // The incoming window id 7 and the capture device 1 of the stream arrive here as videoWindowId
    // and capDev.
    const CallMedia video{.index = 2,
                          .type = pjmediaTypeVideo,
                          .dir = PjmediaDir::pjmediaDirEncodingDecoding,
                          .status = pjsuaCallMediaActive,
                          .videoWindowId = 7,
                          .capDev = 1};
    struct Report {
        std::string what;
        std::vector<CallMediaInfo> media;
        CallMediaState expected;
    };
    // The video row brings no audio and the hold row no video, yet both are expected afterwards.
    // The last row has a stream of neither kind and must leave the state as it was, not clear it.
    const std::vector<Report> reports = {
        {"nothing reported yet", {}, {.callId = 4}},
        {"the first of two audio streams",
         {stream(0, pjmediaTypeNone, pjsuaCallMediaNone), stream(1, pjmediaTypeAudio, pjsuaCallMediaActive),
          stream(3, pjmediaTypeAudio, pjsuaCallMediaError)},
         {.audio = activeAudio, .callId = 4}},
        {"video joins",
         {stream(2, pjmediaTypeVideo, pjsuaCallMediaActive)},
         {.audio = activeAudio, .video = video, .callId = 4}},
        {"audio held",
         {stream(1, pjmediaTypeAudio, pjsuaCallMediaLocalHold)},
         {.audio = heldAudio, .video = video, .callId = 4}},
        {"a report of neither",
         {stream(0, pjmediaTypeNone, pjsuaCallMediaNone)},
         {.audio = heldAudio, .video = video, .callId = 4}},
    };
    // Declared before the scope, so it records from the scope's start and is destroyed after it.
    test_support::RecordedLog log;
    platform::state::Scope scope;
    for (const Report& report : reports) {
        // An empty row sends no update: it reads the provider's initial state, where just the call
        // id, taken from the provider's key 4, is set.
        if (!report.media.empty()) scope.notifier(callMediaStateProvider(4))->updateMedia(report.media);
        EXPECT_EQ(scope.read(callMediaStateProvider(4)), report.expected) << report.what;
    }
    // Five rows but four updates, since the first sends none. The report that changes nothing is
    // logged like the others, as the fourth line.
    EXPECT_EQ(log.lines.size(), 4u);
    EXPECT_EQ(log.lines[3].rfind("[D] opdbgr -> media update request for 4: [CallMediaInfo(index: 0, ", 0), 0u)
        << log.lines[3];
}

}  // namespace
}  // namespace corvala
