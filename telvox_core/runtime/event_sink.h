#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "telvox_core/records/account_records.h"
#include "telvox_core/records/call_records.h"
#include "telvox_core/records/event_records.h"
#include "telvox_core/runtime/object_ref.h"
#include "telvox_core/runtime/receiver.h"

namespace telvox_core {

class CallbackQueues;

// Where the engine reports its events. Each event is queued for the context of
// the registered receiver and delivered there, inside
// telvox_library_execute_callbacks, with fresh handles that the receiver
// owns. Events before a receiver is registered are dropped, and so are events
// still queued for a receiver that is no longer the registered one (the host
// unregisters a receiver before its life ends). Any thread may report; the
// engine never waits for the host.
class EventSink {
public:
    explicit EventSink(CallbackQueues& queues) : queues_(queues) {}

    void setReceiver(std::shared_ptr<const Receiver> receiver);
    // Unregisters the receiver if it is the registered one: same context, same token.
    void clearReceiver(int32_t context, uint64_t token);

    void endpointReady();
    void onRegState(OnRegStateParam param, ObjectRef account, AccountInfo info);
    void onCallState(ObjectRef call, CallInfo info);
    void onVideoFormatChanged(int32_t windowId, MediaFmtChangedEvent event);
    void onMediaState(ObjectRef call, CallInfo info);
    void onBuddyStateChange(BuddyInfo info);
    void onBuddyNotify(BuddyInfo info, OnBuddyNotifyParam param);
    void onCallTransferStatus(CallInfo info, OnCallTransferStatusParam param);
    void newTransferringCall(CallInfo info, ObjectRef call);
    void newReplacedCall(CallInfo info, ObjectRef call);
    void onCallMediaTransportState(CallInfo info, OnCallMediaTransportStateParam param);
    void onInstantMessage(OnInstantMessageParam param);

private:
    // Queues `deliver(receiver)` for the receiver's context.
    template <typename Deliver>
    void post(const char* event, Deliver deliver);
    bool isRegistered(const Receiver& receiver) const;

    CallbackQueues& queues_;
    mutable std::mutex mutex_;
    std::shared_ptr<const Receiver> receiver_;
};

EventSink& events();

}  // namespace telvox_core
