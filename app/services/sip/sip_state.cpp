/*
 * Reduces the engine's list of a call's media streams to one audio and one video entry:
 * updateMedia logs the whole list, picks the first entry of each type and publishes both in a
 * single setState.
 */
#include "app/services/sip/sip_state.h"

#include <algorithm>

#include "app/core/logging/app_log.h"
#include "app/core/models/record_forms.h"

namespace corvala {
namespace {

using telvox::CallMediaInfo;
using telvox::PjmediaType;

std::string textOf(const CallMediaInfo& media) {
    return RecordText("CallMediaInfo")
        .field("index", media.index)
        .field("type", media.type)
        .field("dir", media.dir)
        .field("status", media.status)
        .field("audioConfSlot", media.audioConfSlot)
        .field("videoIncomingWindowId", media.videoIncomingWindowId)
        .field("videoCapDev", media.videoCapDev)
        .str();
}

// The result points into the given vector, so it holds only while that vector lives unchanged;
// null when no entry has the type.
const CallMediaInfo* firstOf(const std::vector<CallMediaInfo>& media, PjmediaType type) {
    const auto found = std::ranges::find(media, type, &CallMediaInfo::type);
    return found == media.end() ? nullptr : &*found;
}

CallMedia callMediaOf(const CallMediaInfo& media) {
    return {.index = static_cast<int>(media.index), .type = media.type, .dir = media.dir, .status = media.status};
}

}  // namespace

void CallMediaStateNotifier::updateMedia(const std::vector<CallMediaInfo>& media) {
    std::string list;
    for (const auto& each : media) list += (list.empty() ? "" : ", ") + textOf(each);
    logging::appLog().debug("opdbgr -> media update request for " + std::to_string(state().callId) + ": [" + list +
                            "]");
    // Starts from a copy of the current state, so a kind missing from the list keeps its last
    // entry. Audio 0, video 1, audio 2 gives audio index 0 and video index 1; a later list with
    // audio alone keeps that video.
    CallMediaState next = state();
    if (const auto* audio = firstOf(media, PjmediaType::pjmediaTypeAudio)) {
        next.audio = callMediaOf(*audio);
        // callMediaOf fills only the fields both kinds share and its result replaces the old
        // entry, so the slot has to be set again each time.
        next.audio->audioConfSlot = audio->audioConfSlot;
    }
    if (const auto* video = firstOf(media, PjmediaType::pjmediaTypeVideo)) {
        next.video = callMediaOf(*video);
        next.video->videoWindowId = video->videoIncomingWindowId;
        next.video->capDev = video->videoCapDev;
    }
    setState(std::move(next));
}

}  // namespace corvala
