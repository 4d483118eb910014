#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "telvox_core/engine/call_entry.h"
#include "telvox_core/engine/records.h"

struct _LinphoneCore;
struct _LinphoneCall;
struct _LinphoneCallParams;

namespace telvox_core::engine {

class Accounts;
class CoreCallbacks;
class EngineLoop;
class EventSink;
class SipCapture;

// pjsua's calls over liblinphone's: an id table (ids come from a counter and
// are never reused), pjsua's INVITE states and status codes, and the call
// operations. Engine thread only.
class Calls {
public:
    struct Policy {
        std::function<bool()> autoRecord;
        std::function<std::string()> recordsPath;
        std::filesystem::path workFolder;  // where recordings are written until they stop
    };

    // Call ids start at `firstId`: a session that replaces another goes on
    // with the ids after the ones it handed out.
    Calls(_LinphoneCore* core, EngineLoop& loop, EventSink& sink, Accounts& accounts, const SipCapture& capture,
          Policy policy, int firstId);
    ~Calls();
    Calls(const Calls&) = delete;
    Calls& operator=(const Calls&) = delete;

    // A call object of the account, placed later by makeCall.
    int create(int accountId);
    bool exists(int id) const;
    static CallOpParam defaultOpParam();

    void makeCall(int id, const std::string& uri, const CallOpParam& param);
    void answer(int id, const CallOpParam& param);
    void hangup(int id, const CallOpParam& param);
    void reinvite(int id, const CallOpParam& param);
    // A hold (or, by reinvite, a resume) that cannot happen in the call's
    // state reports the call's media unchanged; so does one the peer refuses.
    void setHold(int id);
    void mute(int id, bool muted);
    // Digits dialled in quick succession all go, in order.
    void dialDtmf(int id, const std::string& digits);
    // The received INVITE that opened an incoming call; "" for an outgoing one.
    std::string invite(int id) const;
    // mediastreamer2's features of the call's running audio stream; 0 without one.
    uint32_t audioStreamFeatures(int id) const;
    void xfer(int id, const std::string& destination);
    void transfer(int id, int destinationId);
    void startRecord(int id);
    void stopRecord(int id);
    void hangupAll();
    // The stack under the calls failed: each call not yet ended is reported
    // ended with 500, its recording kept. liblinphone is asked nothing else.
    void endAll();
    int nextId() const { return nextId_; }

private:
    CallEntry* find(int id);
    const CallEntry* find(int id) const;
    CallEntry* find(_LinphoneCall* call);
    CallEntry& add(Role role, int accountId, _LinphoneCall* call);
    void report(CallEntry& entry, InvState state, uint32_t code, const std::string& reason);
    void reportMedia(CallEntry& entry, CallMediaStatus status);
    // liblinphone refused the hold or resume `operation` outright.
    void refused(CallEntry& entry, const std::string& operation);
    void finish(CallEntry& entry, bool error);
    void fail(CallEntry& entry, uint32_t code);
    std::filesystem::path workFile(const CallEntry& entry) const;
    void finishRecording(CallEntry& entry);
    void sendUnsentDtmf(CallEntry& entry);
    // Drops the entry with whatever it still waits for.
    void forget(int id);

    void onState(_LinphoneCall* call, int state);
    void onTransferState(_LinphoneCall* call, int state);

    _LinphoneCore* core_;
    EngineLoop& loop_;
    EventSink& sink_;
    Accounts& accounts_;
    const SipCapture& capture_;
    Policy policy_;
    std::unique_ptr<CoreCallbacks> callbacks_;
    std::map<int, std::unique_ptr<CallEntry>> entries_;
    int nextId_;
    int placing_ = -1;   // the call whose INVITE is being created right now
    int referred_ = -1;  // the call whose REFER liblinphone is following
};

}  // namespace telvox_core::engine
