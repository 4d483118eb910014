/*
 * Builds the CallInfo of a call by copying the entry's own state and clock readings, then asking
 * liblinphone for the addresses if a call object exists. Nothing is kept in between, so the entry
 * must be up to date before a snapshot is taken.
 */
#include "telvox_core/engine/call_snapshot.h"

#include <linphone/core.h>

#include "telvox_core/engine/texts.h"

namespace telvox_core::engine {

// The state's number is the index into the names, so their order must follow InvState's values.
const char* invStateText(InvState state) {
    static const char* const names[] = {"NULL", "CALLING", "INCOMING", "EARLY", "CONNECTING", "CONFIRMED", "DISCONNCTD"};
    return names[static_cast<uint32_t>(state)];
}

// 12345 ms becomes {12, 345}.
TimeVal elapsed(CallEntry::Clock::time_point from, CallEntry::Clock::time_point to) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
    return {ms / 1000, ms % 1000};
}

CallInfo snapshot(const CallEntry& entry) {
    CallInfo info;
    info.id = entry.id;
    info.role = number(entry.role);
    info.accId = entry.accountId;
    info.state = number(entry.state);
    info.stateText = invStateText(entry.state);
    info.lastStatusCode = entry.lastStatusCode;
    info.lastReason = entry.lastReason;
    info.callIdString = entry.callId;
    // The durations of an ended call stop at its end; a live one is measured up to now.
    const auto now = entry.ended.value_or(CallEntry::Clock::now());
    info.totalDuration = elapsed(entry.created, now);
    if (entry.confirmed) info.connectDuration = elapsed(*entry.confirmed, now);

    CallMediaInfo audio;
    audio.index = 0;
    audio.type = number(MediaType::Audio);
    audio.dir = number(entry.mediaDir);
    audio.status = number(entry.mediaStatus);
    // Call 0 gets slot 1 and call 4 slot 5; -1 while there is no media.
    audio.audioConfSlot = entry.mediaStatus == CallMediaStatus::None ? -1 : entry.id + 1;
    info.media.push_back(audio);

    if (LinphoneCall* call = entry.call) {
        LinphoneCallLog* log = linphone_call_get_call_log(call);
        info.localUri = addressText(linphone_call_log_get_local_address(log));
        info.remoteUri = addressText(linphone_call_log_get_remote_address(log));
        const char* contact = linphone_call_get_remote_contact(call);
        info.remoteContact = contact ? contact : "";
        if (info.callIdString.empty()) {
            const char* callId = linphone_call_log_get_call_id(log);
            info.callIdString = callId ? callId : "";
        }
        info.remOfferer = entry.role == Role::Uas;
        info.remAudioCount = linphone_call_get_remote_params(call) ? 1 : 0;
    }
    return info;
}

}  // namespace telvox_core::engine
