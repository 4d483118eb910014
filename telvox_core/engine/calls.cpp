/*
 * Runs the calls of the engine: it keeps one entry per call, turns requests by id into liblinphone
 * operations, and turns liblinphone's state changes into pjsua-style reports to the event sink.
 * Requests mostly just start something; the outcome comes back through onState, which updates the
 * entry and reports a snapshot of it. An outgoing call exists as an entry first and gets its
 * liblinphone call while makeCall runs, whereas an incoming one gets both at once. An entry
 * normally lives until liblinphone releases the call, some time after its end was reported.
 */
#include "telvox_core/engine/calls.h"

#include <linphone/core.h>
#include <mediastreamer2/mediastream.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/core/descriptors.h"
#include "telvox_core/engine/accounts.h"
#include "telvox_core/engine/call_snapshot.h"
#include "telvox_core/engine/core_callbacks.h"
#include "telvox_core/engine/engine_loop.h"
#include "telvox_core/engine/event_sink.h"
#include "telvox_core/engine/linphone_private.h"
#include "telvox_core/engine/log_tap.h"
#include "telvox_core/engine/sip_capture.h"
#include "telvox_core/engine/received_invite.h"
#include "telvox_core/engine/recording_name.h"
#include "telvox_core/engine/status_codes.h"

namespace telvox_core::engine {

namespace {

constexpr uint32_t kDecline = 603;
constexpr uint32_t kRequestTerminated = 487;
constexpr uint32_t kRequestTimeout = 408;
constexpr uint32_t kServiceUnavailable = 503;
// What a call may open: its RTP and RTCP sockets, the sound devices, a recording.
constexpr long kDescriptorsForACall = 32;

// A process out of descriptors would take a call without audio (its media
// sockets cannot be made) or abort where it next opens a file; the call is
// refused instead, and the log says why.
bool descriptorsRunShort(const std::string& call) {
    // With 31 descriptors left the call is refused, with 32 it goes on. The max below keeps a
    // negative count out of the log text.
    const long left = platform::descriptorsLeft();
    if (left >= kDescriptorsForACall) return false;
    LogTap::instance().write(1, call + " refused with 503: the process has " + std::to_string(std::max(left, 0L)) +
                                    " file descriptors left under its limit, fewer than a call needs");
    return true;
}

// Seen from this side: encoding is sending, decoding is receiving. A call without current
// parameters counts as inactive and gives None.
MediaDir direction(LinphoneCall* call) {
    const LinphoneCallParams* params = linphone_call_get_current_params(call);
    switch (params ? linphone_call_params_get_audio_direction(params) : LinphoneMediaDirectionInactive) {
        case LinphoneMediaDirectionSendRecv: return MediaDir::EncodingDecoding;
        case LinphoneMediaDirectionSendOnly: return MediaDir::Encoding;
        case LinphoneMediaDirectionRecvOnly: return MediaDir::Decoding;
        default: return MediaDir::None;
    }
}

// The plain decline covers 603. Any other code has to travel in an error info, which is created
// here and released once liblinphone has been given it.
void decline(LinphoneCall* call, uint32_t code) {
    if (code == kDecline) {
        linphone_call_decline(call, LinphoneReasonDeclined);
        return;
    }
    LinphoneErrorInfo* error = linphone_error_info_new();
    linphone_error_info_set(error, "SIP", LinphoneReasonUnknown, static_cast<int>(code),
                            reasonPhrase(static_cast<int>(code)).c_str(), nullptr);
    linphone_call_decline_with_error_info(call, error);
    linphone_error_info_unref(error);
}

std::string remoteUserOf(LinphoneCall* call) {
    const LinphoneAddress* remote = linphone_call_get_remote_address(call);
    const char* user = remote ? linphone_address_get_username(remote) : nullptr;
    return user ? user : "";
}

}  // namespace

// The callbacks are plain C function pointers and cannot capture this object, so each one finds it
// again through CoreCallbacks::owner. Ids count up from firstId and are not reused.
Calls::Calls(LinphoneCore* core, EngineLoop& loop, EventSink& sink, Accounts& accounts, const SipCapture& capture,
             Policy policy, int firstId)
    : core_(core), loop_(loop), sink_(sink), accounts_(accounts), capture_(capture), policy_(std::move(policy)),
      callbacks_(std::make_unique<CoreCallbacks>(core, this)), nextId_(firstId) {
    linphone_core_cbs_set_call_state_changed(callbacks_->get(), [](LinphoneCore* c, LinphoneCall* call, LinphoneCallState s, const char*) {
        CoreCallbacks::owner<Calls>(c)->onState(call, s);
    });
    linphone_core_cbs_set_transfer_state_changed(callbacks_->get(), [](LinphoneCore* c, LinphoneCall* call, LinphoneCallState s) {
        CoreCallbacks::owner<Calls>(c)->onTransferState(call, s);
    });
}

// The DTMF timers capture this object and must not fire after it is gone. The references on the
// calls are dropped without reporting an end; endAll does the reporting.
Calls::~Calls() {
    for (auto& [id, entry] : entries_) {
        if (entry->dtmfRetry) loop_.cancel(entry->dtmfRetry);
        if (entry->call) linphone_call_unref(entry->call);
    }
}

CallOpParam Calls::defaultOpParam() {
    CallOpParam param;
    param.opt.audioCount = 1;  // pjsua's default: one audio stream, no video
    return param;
}

// Only reserves an id. The entry has no liblinphone call until makeCall, and hanging it up before
// then removes it without any report.
int Calls::create(int accountId) {
    return add(Role::Uac, accountId, nullptr).id;
}

CallEntry& Calls::add(Role role, int accountId, LinphoneCall* call) {
    auto entry = std::make_unique<CallEntry>();
    entry->id = nextId_++;
    entry->role = role;
    entry->accountId = accountId;
    // The entry holds a reference of its own, given back in fail, on release, or in the
    // destructor.
    entry->call = call ? linphone_call_ref(call) : nullptr;
    // The entry sits behind a pointer, so this reference survives the move into the map and later
    // additions; it ends when the entry is forgotten.
    CallEntry& added = *entry;
    entries_[added.id] = std::move(entry);
    return added;
}

bool Calls::exists(int id) const {
    // A call that has ended is gone for its users, though liblinphone still holds it a moment.
    const CallEntry* entry = find(id);
    return entry && entry->state != InvState::Disconnected;
}

CallEntry* Calls::find(int id) {
    auto it = entries_.find(id);
    return it == entries_.end() ? nullptr : it->second.get();
}

const CallEntry* Calls::find(int id) const {
    auto it = entries_.find(id);
    return it == entries_.end() ? nullptr : it->second.get();
}

// Pass a real call: an entry not yet placed holds null, so a null argument would match it.
CallEntry* Calls::find(LinphoneCall* call) {
    for (auto& [id, entry] : entries_) {
        if (entry->call == call) return entry.get();
    }
    return nullptr;
}

// The entry is changed before the snapshot is taken, because the snapshot copies state, code and
// reason from it. The Call-ID is picked up at the first report where liblinphone has one and kept
// from then on.
void Calls::report(CallEntry& entry, InvState state, uint32_t code, const std::string& reason) {
    entry.state = state;
    entry.lastStatusCode = code;
    entry.lastReason = reason;
    if (entry.callId.empty() && entry.call) {
        const char* callId = linphone_call_log_get_call_id(linphone_call_get_call_log(entry.call));
        if (callId) entry.callId = callId;
    }
    sink_.onCallState(entry.id, snapshot(entry));
}

// Needs an entry with a liblinphone call, since the direction is read from the call itself and not
// from the status passed in.
void Calls::reportMedia(CallEntry& entry, CallMediaStatus status) {
    entry.mediaStatus = status;
    entry.mediaDir = direction(entry.call);
    sink_.onMediaState(entry.id, snapshot(entry));
}

// Ends a call that could not be started: the end is reported while the entry still exists, then
// the reference and the entry go. The entry passed in is destroyed here, so callers must not touch
// it afterwards.
void Calls::fail(CallEntry& entry, uint32_t code) {
    entry.ended = CallEntry::Clock::now();
    report(entry, InvState::Disconnected, code, reasonPhrase(static_cast<int>(code)));
    if (entry.call) linphone_call_unref(entry.call);
    forget(entry.id);
}

// liblinphone records a call only into the file named in its parameters when
// its streams were made, and writes every recording of the call there, over
// the last one. So each recording goes to the call's own work file and moves
// to its final name when it stops.
std::filesystem::path Calls::workFile(const CallEntry& entry) const {
    // Call 7 records into call-7.wav in the work folder. makeCall and answer hand this path to
    // liblinphone, and finishRecording moves the file from it, so they must agree on it.
    return policy_.workFolder / ("call-" + std::to_string(entry.id) + ".wav");
}

void Calls::finishRecording(CallEntry& entry) {
    // No target means no recording is running. Clearing it below before the move lets a later
    // stop, or the end of the call, pass through here without moving anything.
    if (!entry.recordingTo) return;
    const std::filesystem::path target = *entry.recordingTo;
    entry.recordingTo.reset();
    std::error_code error;
    std::filesystem::create_directories(target.parent_path(), error);
    std::filesystem::rename(workFile(entry), target, error);
    if (error) {
        // The records folder may be on another file system.
        error.clear();
        std::filesystem::copy_file(workFile(entry), target, std::filesystem::copy_options::overwrite_existing, error);
        std::filesystem::remove(workFile(entry));
    }
    if (error) LogTap::instance().write(1, "recording of call " + std::to_string(entry.id) + " lost: " + error.message());
}

void Calls::makeCall(int id, const std::string& uri, const CallOpParam& param) {
    CallEntry* entry = find(id);
    // Only an entry from create that has not been placed yet can be called; a second request for
    // the same id does nothing.
    if (!entry || entry->call) return;
    if (descriptorsRunShort("call " + std::to_string(id))) {
        fail(*entry, kServiceUnavailable);
        return;
    }
    LinphoneAddress* address = linphone_core_interpret_url(core_, uri.c_str());
    if (!address) {
        LogTap::instance().write(2, "call " + std::to_string(id) + " to an invalid address " + uri);
        fail(*entry, 400);
        return;
    }
    LinphoneCallParams* params = linphone_core_create_call_params(core_, nullptr);
    linphone_call_params_enable_video(params, param.opt.videoCount > 0 ? TRUE : FALSE);
    linphone_call_params_set_record_file(params, workFile(*entry).c_str());
    // liblinphone reports OutgoingInit from within the invite, before it returns the call. This id
    // tells onState which entry the new call belongs to; without it the call would be taken for
    // one liblinphone places itself and get a second entry.
    placing_ = id;
    LinphoneCall* call = linphone_core_invite_address_with_params(core_, address, params);
    placing_ = -1;
    linphone_call_params_unref(params);
    linphone_address_unref(address);
    // The entry is looked up again because callbacks during the invite may have removed it. If it
    // is still there and its end has not been reported, the failure is reported as 500.
    if (!call && (entry = find(id)) && entry->state != InvState::Disconnected) fail(*entry, 500);
}

// A status of 0 means 200. Below 200, only 183 does anything: it opens early media. From 300 up
// the call is turned down through hangup, so 486 declines it with 486. Anything between accepts
// the call. Requests for outgoing calls or calls already answered are ignored.
void Calls::answer(int id, const CallOpParam& param) {
    CallEntry* entry = find(id);
    if (!entry || !entry->call || entry->role != Role::Uas) return;
    if (entry->state != InvState::Incoming && entry->state != InvState::Early) return;
    const uint32_t code = param.statusCode ? param.statusCode : 200;
    if (code < 200) {
        if (code == 183) linphone_call_accept_early_media(entry->call);
        return;  // 180 went out when the call arrived
    }
    if (code >= 300) {
        hangup(id, param);
        return;
    }
    // Parameters are derived from the incoming call, and the recording file is named in them now
    // because it cannot be set once the streams exist.
    LinphoneCallParams* params = linphone_core_create_call_params(core_, entry->call);
    linphone_call_params_enable_video(params, param.opt.videoCount > 0 ? TRUE : FALSE);
    linphone_call_params_set_record_file(params, workFile(*entry).c_str());
    linphone_call_accept_with_params(entry->call, params);
    linphone_call_params_unref(params);
}

// How a call ends depends on how far it got: an unanswered incoming call is declined, an
// unanswered outgoing one cancelled with 487, and an established one ended with 200. The end
// itself is reported later, when liblinphone announces it and finish runs.
void Calls::hangup(int id, const CallOpParam& param) {
    CallEntry* entry = find(id);
    if (!entry) return;
    if (!entry->call) {
        forget(id);  // never placed
        return;
    }
    switch (entry->state) {
        case InvState::Disconnected:
            return;
        case InvState::Incoming:
        case InvState::Early:
        case InvState::Null:
            if (entry->role == Role::Uas) {
                // A code below 300 cannot refuse a call, so the default of 0 becomes 603, while
                // 486 is kept.
                const uint32_t code = param.statusCode >= 300 ? param.statusCode : kDecline;
                // Set before liblinphone is asked to end the call, since finish reads it when the
                // end is announced. The branches below keep the same order.
                entry->localEnd = {{code, reasonPhrase(static_cast<int>(code))}};
                decline(entry->call, code);
                return;
            }
            // An outgoing call in one of these states is cancelled just like one still calling.
            [[fallthrough]];
        case InvState::Calling:
            entry->localEnd = {{kRequestTerminated, reasonPhrase(kRequestTerminated)}};
            linphone_call_terminate(entry->call);
            return;
        default:
            entry->localEnd = {{200, "OK"}};
            linphone_call_terminate(entry->call);
    }
}

void Calls::reinvite(int id, const CallOpParam& param) {
    CallEntry* entry = find(id);
    if (!entry || !entry->call) return;
    const auto state = linphone_call_get_state(entry->call);
    // Only an unhold request on a paused or pausing call resumes it. Any other combination,
    // including an unhold of a running call, sends an update with the current parameters.
    if ((param.opt.flag & kCallFlagUnhold) && (state == LinphoneCallPaused || state == LinphoneCallPausing)) {
        if (linphone_call_resume(entry->call) != 0) refused(*entry, "resuming");
    } else {
        linphone_call_update(entry->call, nullptr);
    }
}

void Calls::setHold(int id) {
    CallEntry* entry = find(id);
    if (entry && entry->call && linphone_call_pause(entry->call) != 0) refused(*entry, "holding");
}

// liblinphone pauses only a call whose media runs and resumes only a paused
// one. Whoever asked learns it as pjsua's users learn of a hold: from the
// call's media, reported as it stays.
void Calls::refused(CallEntry& entry, const std::string& operation) {
    LogTap::instance().write(2, operation + " call " + std::to_string(entry.id) + " refused in state " +
                                    linphone_call_state_to_string(linphone_call_get_state(entry.call)));
    reportMedia(entry, entry.mediaStatus);
}

void Calls::mute(int id, bool muted) {
    CallEntry* entry = find(id);
    if (entry && entry->call) linphone_call_set_microphone_muted(entry->call, muted ? TRUE : FALSE);
}

void Calls::forget(int id) {
    const auto found = entries_.find(id);
    if (found == entries_.end()) return;
    // A pending retry would otherwise still fire; it looks the entry up by id and would find
    // nothing, but there is no reason to keep it.
    if (found->second->dtmfRetry) loop_.cancel(found->second->dtmfRetry);
    entries_.erase(found);
}

void Calls::dialDtmf(int id, const std::string& digits) {
    CallEntry* entry = find(id);
    if (!entry || !entry->call || digits.empty()) return;
    // New digits join those still waiting. If a retry is already scheduled it will send the whole
    // string, so "12" followed by "3" goes out as "123" and the order is kept.
    entry->unsentDtmf += digits;
    if (!entry->dtmfRetry) sendUnsentDtmf(*entry);
}

// liblinphone sends one sequence of digits at a time, a digit every
// "dtmf_delay_ms", and refuses another while one is under way: the digits
// wait here until it is out.
void Calls::sendUnsentDtmf(CallEntry& entry) {
    constexpr int sequenceUnderWay = -2;
    constexpr std::chrono::milliseconds retry{200};
    // Any result other than "under way" drops the digits, so a sequence refused for another reason
    // is not tried again.
    if (linphone_call_send_dtmfs(entry.call, entry.unsentDtmf.c_str()) != sequenceUnderWay) {
        entry.unsentDtmf.clear();
        return;
    }
    // The timer holds the id rather than the entry, which may be gone 200 ms later. It zeroes
    // dtmfRetry before sending, so that digits dialled afterwards are not left waiting for a timer
    // that has already fired.
    entry.dtmfRetry = loop_.postDelayed(retry, [this, id = entry.id] {
        CallEntry* waiting = find(id);
        if (!waiting) return;
        waiting->dtmfRetry = 0;
        if (waiting->call && waiting->state != InvState::Disconnected) sendUnsentDtmf(*waiting);
    });
}

// Empty for an unknown id and for outgoing calls, which have no received INVITE.
std::string Calls::invite(int id) const {
    const CallEntry* entry = find(id);
    return entry ? entry->invite : std::string();
}

uint32_t Calls::audioStreamFeatures(int id) const {
    const CallEntry* entry = find(id);
    auto* stream = entry && entry->call ? linphone_call_get_stream(entry->call, LinphoneStreamTypeAudio) : nullptr;
    // The cast is valid because the audio stream was asked for. The result is 0 while the call has
    // no such stream.
    return stream ? audio_stream_get_features(reinterpret_cast<AudioStream*>(stream)) : 0;
}

void Calls::xfer(int id, const std::string& destination) {
    CallEntry* entry = find(id);
    if (!entry || !entry->call) return;
    LinphoneAddress* address = linphone_core_interpret_url(core_, destination.c_str());
    if (!address) return;
    linphone_call_transfer_to(entry->call, address);
    linphone_address_unref(address);
}

// Attended transfer: the remote party of the first call is connected to that of the second. Both
// must already have a liblinphone call.
void Calls::transfer(int id, int destinationId) {
    CallEntry* entry = find(id);
    CallEntry* destination = find(destinationId);
    if (!entry || !entry->call || !destination || !destination->call) return;
    linphone_call_transfer_to_another(entry->call, destination->call);
}

void Calls::startRecord(int id) {
    CallEntry* entry = find(id);
    if (!entry || !entry->call || entry->recordingTo) return;
    // A set target marks the recording as running, which makes a second start a no-op. The counter
    // goes into the path, so the first recording of a call gets 1 and the next 2.
    entry->recordingTo = recordingPath(policy_.recordsPath(), std::chrono::system_clock::now(),
                                       remoteUserOf(entry->call), id, ++entry->recordings);
    linphone_call_start_recording(entry->call);
}

void Calls::stopRecord(int id) {
    CallEntry* entry = find(id);
    if (!entry || !entry->call || !entry->recordingTo) return;
    // Recording stops first, so that liblinphone is done with the work file before it is moved.
    linphone_call_stop_recording(entry->call);
    finishRecording(*entry);
}

void Calls::hangupAll() {
    // The ids are copied first because hangup can erase entries, which would break a loop over the
    // map itself.
    std::vector<int> ids;
    for (const auto& [id, entry] : entries_) ids.push_back(id);
    for (int id : ids) hangup(id, defaultOpParam());
}

// Reports every call not yet ended as ended with 500, without waiting for liblinphone. The entries
// stay, now Disconnected, so a later End or Error for them is not reported twice.
void Calls::endAll() {
    constexpr uint32_t kFailed = 500;
    for (auto& [id, entry] : entries_) {
        if (entry->state == InvState::Disconnected) continue;
        if (entry->recordingTo) {
            linphone_call_stop_recording(entry->call);
            finishRecording(*entry);
        }
        entry->mediaStatus = CallMediaStatus::None;
        entry->mediaDir = MediaDir::None;
        entry->ended = CallEntry::Clock::now();
        report(*entry, InvState::Disconnected, kFailed, reasonPhrase(kFailed));
    }
}

// Works out the final code and reason, closes the recording, then reports the end. The first match
// wins: an end decided here, then no answer or an unreachable peer (408), then an error or a
// refusal before the call was confirmed, then a normal end (200), and last a cancel by the caller
// (487). A peer's 486 to a call never confirmed takes the third case and keeps the peer's phrase
// if it sent one.
void Calls::finish(CallEntry& entry, bool error) {
    if (entry.state == InvState::Disconnected) return;
    uint32_t code;
    std::string reason;
    const LinphoneErrorInfo* info = linphone_call_get_error_info(entry.call);
    const int protocolCode = info ? linphone_error_info_get_protocol_code(info) : 0;
    const char* phrase = info ? linphone_error_info_get_phrase(info) : nullptr;
    const LinphoneReason cause = info ? linphone_error_info_get_reason(info) : LinphoneReasonNone;
    if (entry.localEnd) {
        std::tie(code, reason) = *entry.localEnd;
    } else if (cause == LinphoneReasonNoResponse || cause == LinphoneReasonIOError || protocolCode == kRequestTimeout) {
        // Nobody answered: a time-out (liblinphone words it its own way), or a
        // peer that cannot be reached.
        code = kRequestTimeout;
        reason = reasonPhrase(kRequestTimeout);
    } else if (error || (!entry.confirmed && protocolCode >= 300)) {
        code = protocolCode ? reportedStatusCode(protocolCode) : kRequestTimeout;
        reason = protocolCode ? (phrase && *phrase ? phrase : reasonPhrase(protocolCode)) : reasonPhrase(kRequestTimeout);
    } else if (entry.confirmed) {
        code = 200;
        reason = "OK";
    } else {
        code = kRequestTerminated;  // the caller cancelled
        reason = reasonPhrase(kRequestTerminated);
    }
    if (entry.recordingTo) {
        // The recording ends with the call and is in its place before the call is reported ended.
        linphone_call_stop_recording(entry.call);
        finishRecording(entry);
    }
    entry.mediaStatus = CallMediaStatus::None;
    entry.mediaDir = MediaDir::None;
    entry.ended = CallEntry::Clock::now();
    report(entry, InvState::Disconnected, code, reason);
}

void Calls::onState(LinphoneCall* call, int state) {
    CallEntry* entry = find(call);
    switch (state) {
        case LinphoneCallOutgoingInit: {
            // An entry that already has this call needs no second one.
            if (entry) return;
            if (CallEntry* placing = find(placing_); placing && !placing->call) {
                placing->call = linphone_call_ref(call);
                return;
            }
            // A call liblinphone places itself: the target of a transfer asked of us.
            LinphoneCall* transferer = linphone_call_get_transferer_call(call);
            CallEntry* original = transferer ? find(transferer) : find(referred_);
            // Used up by the first call placed after the REFER, so a later unrelated call is not
            // tied to it.
            referred_ = -1;
            CallEntry& added = add(Role::Uac, original ? original->accountId : -1, call);
            if (original) sink_.newTransferringCall(snapshot(*original), added.id);
            return;
        }
        case LinphoneCallIncomingReceived: {
            if (entry) return;
            if (descriptorsRunShort("an incoming call")) {
                // No entry is made, so the app does not hear of this call, and its later states
                // stop at the check for a missing entry.
                decline(call, kServiceUnavailable);
                return;
            }
            CallEntry& added = add(Role::Uas, accounts_.idOf(linphone_core_get_default_account(core_)), call);
            if (auto invite = receivedInvite(call)) {
                added.invite = std::move(*invite);
            } else {
                LogTap::instance().write(2, "the INVITE of call " + std::to_string(added.id) +
                                                " could not be read from the stack; the app gets none");
            }
            // pjsua's users expect INCOMING before EARLY, so two reports follow each other: first
            // code 0, then 180. A call that replaces another stops after the first.
            report(added, InvState::Incoming, 0, "");
            if (LinphoneCall* replaced = linphone_call_get_replaced_call(call)) {
                // liblinphone answers a call that replaces one of ours on its own.
                if (CallEntry* old = find(replaced)) sink_.newReplacedCall(snapshot(*old), added.id);
                return;
            }
            // liblinphone answered 180 Ringing on its own.
            report(added, InvState::Early, 180, reasonPhrase(180));
            return;
        }
        default:
            break;
    }
    if (!entry) return;
    switch (state) {
        case LinphoneCallOutgoingProgress:
            // Only the first progress is reported, so a repeated one cannot move the call back to
            // Calling.
            if (entry->state == InvState::Null) report(*entry, InvState::Calling, 0, "");
            break;
        case LinphoneCallOutgoingRinging:
            report(*entry, InvState::Early, 180, reasonPhrase(180));
            break;
        case LinphoneCallOutgoingEarlyMedia:
            report(*entry, InvState::Early, 183, reasonPhrase(183));
            reportMedia(*entry, CallMediaStatus::Active);
            break;
        case LinphoneCallIncomingEarlyMedia:
            reportMedia(*entry, CallMediaStatus::Active);
            break;
        case LinphoneCallConnected:
            report(*entry, InvState::Connecting, 200, "OK");
            break;
        case LinphoneCallStreamsRunning:
            // Streams also start again after a hold. The confirmation time, the Confirmed report
            // and automatic recording belong to the first start; the media is reported each time.
            if (entry->state != InvState::Confirmed) {
                entry->confirmed = CallEntry::Clock::now();
                report(*entry, InvState::Confirmed, 200, "OK");
                if (policy_.autoRecord()) startRecord(entry->id);
            }
            reportMedia(*entry, CallMediaStatus::Active);
            break;
        case LinphoneCallPaused:
            reportMedia(*entry, CallMediaStatus::LocalHold);
            break;
        case LinphoneCallPausedByRemote:
            reportMedia(*entry, CallMediaStatus::RemoteHold);
            break;
        case LinphoneCallRefered:
            // The call liblinphone is about to place for the REFER belongs to this one.
            referred_ = entry->id;
            break;
        case LinphoneCallError:
        case LinphoneCallEnd:
            finish(*entry, state == LinphoneCallError);
            break;
        case LinphoneCallReleased:
            // The last state of a call: the reference goes before the entry that holds the pointer
            // is erased.
            linphone_call_unref(entry->call);
            forget(entry->id);
            break;
        default:
            break;
    }
}

void Calls::onTransferState(LinphoneCall* call, int state) {
    CallEntry* entry = find(call);
    if (!entry) return;
    OnCallTransferStatusParam param;
    // The transfer's progress arrives as SIP status lines in NOTIFY bodies. The last one captured
    // under this Call-ID gives a more exact code than liblinphone's state does.
    const StatusLine sipfrag = capture_.lastSipfrag(entry->callId).value_or(StatusLine{});
    const auto& [sipfragCode, sipfragReason] = sipfrag;
    switch (state) {
        case LinphoneCallOutgoingProgress:
            // A captured 180 is passed on with its own reason; anything outside 101 to 199 becomes
            // "100 Trying". More notifications are to come, hence cont.
            param.statusCode = sipfragCode > 100 && sipfragCode < 200 ? static_cast<uint32_t>(sipfragCode) : 100;
            param.reason = param.statusCode == 100 ? "Trying" : sipfragReason;
            param.cont = true;
            break;
        case LinphoneCallConnected:
            param.statusCode = 200;
            param.reason = "OK";
            param.finalNotify = true;
            break;
        case LinphoneCallError:
            // A captured 486 goes out through reportedStatusCode with its own reason; without a
            // code of 300 or more the failure is reported as 500.
            param.statusCode = sipfragCode >= 300 ? reportedStatusCode(sipfragCode) : 500;
            param.reason = sipfragCode >= 300 ? sipfragReason : reasonPhrase(500);
            param.finalNotify = true;
            break;
        default:
            return;  // the REFER's 202 is not reported
    }
    sink_.onCallTransferStatus(snapshot(*entry), param);
}

}  // namespace telvox_core::engine
