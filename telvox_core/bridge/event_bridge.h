/*
 * Declares the link between two different classes named EventSink: the engine's, which is
 * implemented here, and the core's, which receives the result. Ids go in on one side and registry
 * objects come out on the other. The bridge keeps no state of its own, only references to the sink
 * and the registry.
 */
#pragma once

#include "telvox_core/engine/event_sink.h"

namespace telvox_core {
class EventSink;
}

namespace telvox_core::bridge {

// A forward declaration is enough, as only a reference is kept here.
class ObjectRegistry;

// Hands the engine's events to the core's callback queues, with the account
// and call objects that the host's handles refer to.
class EventBridge final : public telvox::engine::EventSink {
public:
    EventBridge(telvox_core::EventSink& events, ObjectRegistry& objects) : events_(events), objects_(objects) {}

    void endpointReady() override;
    void onRegState(int32_t accountId, const OnRegStateParam& param, const AccountInfo& info) override;
    void onCallState(int32_t callId, const CallInfo& info) override;
    void onVideoFormatChanged(int32_t callId, const MediaFmtChangedEvent& event) override;
    void onMediaState(int32_t callId, const CallInfo& info) override;
    void onBuddyStateChange(const BuddyInfo& buddy) override;
    void onBuddyNotify(const BuddyInfo& buddy, const OnBuddyNotifyParam& param) override;
    void onCallTransferStatus(const CallInfo& info, const OnCallTransferStatusParam& param) override;
    void newTransferringCall(const CallInfo& info, int32_t newCallId) override;
    void newReplacedCall(const CallInfo& info, int32_t newCallId) override;
    void onCallMediaTransportState(const CallInfo& info, const OnCallMediaTransportStateParam& param) override;
    void onInstantMessage(const OnInstantMessageParam& param) override;

private:
    // Neither is owned; both must live until the engine has stopped reporting.
    telvox_core::EventSink& events_;
    ObjectRegistry& objects_;
};

}  // namespace telvox_core::bridge
