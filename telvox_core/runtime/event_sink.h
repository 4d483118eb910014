#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "telvox_core/engine/event_sink.h"
#include "telvox_core/records/account_records.h"
#include "telvox_core/records/call_records.h"
#include "telvox_core/records/event_records.h"
#include "telvox_core/runtime/handles.h"

namespace telvox_core {

class CallbackQueues;

// Where the engine reports its events. Each event is queued for the context of
// the registered receiver and delivered there, inside
// telvox_library_execute_callbacks, with fresh handles that the receiver
// owns. Events before a receiver is registered are dropped, and so are events
// still queued for a receiver that is no longer the registered one (the host
// unregisters a receiver before its life ends). Any thread may report; the
// engine never waits for the host.
//
// The engine names its accounts and calls by id; the overloads that take an
// ObjectRef instead let the fake core report any object, or none.
class EventSink final : public engine::EventSink {
public:
    explicit EventSink(CallbackQueues& queues) : queues_(queues) {}

    void setReceiver(std::shared_ptr<const Receiver> receiver);
    // Unregisters the receiver if it is the registered one: same context, same token.
    void clearReceiver(int32_t context, uint64_t token);

    void endpointReady() override;
    void onRegState(int32_t accountId, const OnRegStateParam& param, const AccountInfo& info) override;
    void onRegState(OnRegStateParam param, ObjectRef account, AccountInfo info);
    void onCallState(int32_t callId, const CallInfo& info) override;
    void onCallState(ObjectRef call, CallInfo info);
    void onVideoFormatChanged(int32_t windowId, const MediaFmtChangedEvent& event) override;
    void onMediaState(int32_t callId, const CallInfo& info) override;
    void onMediaState(ObjectRef call, CallInfo info);
    void onBuddyStateChange(const BuddyInfo& info) override;
    void onBuddyNotify(const BuddyInfo& info, const OnBuddyNotifyParam& param) override;
    void onCallTransferStatus(const CallInfo& info, const OnCallTransferStatusParam& param) override;
    void newTransferringCall(const CallInfo& info, int32_t newCallId) override;
    void newTransferringCall(CallInfo info, ObjectRef call);
    void newReplacedCall(const CallInfo& info, int32_t newCallId) override;
    void newReplacedCall(CallInfo info, ObjectRef call);
    void onCallMediaTransportState(const CallInfo& info, const OnCallMediaTransportStateParam& param) override;
    void onInstantMessage(const OnInstantMessageParam& param) override;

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
