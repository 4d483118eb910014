#pragma once

#include <cstdint>

#include "telvox_core/engine/records.h"

namespace telvox_core::engine {

// Receives the engine's events, in order, on the engine thread. Every argument
// is a complete snapshot that the receiver may keep; an implementation must
// return quickly and must never wait for another thread (it queues the event
// for whoever delivers it).
class EventSink {
public:
    virtual ~EventSink() = default;

    virtual void endpointReady() = 0;
    virtual void onRegState(int32_t accountId, const OnRegStateParam& param, const AccountInfo& info) = 0;
    virtual void onCallState(int32_t callId, const CallInfo& info) = 0;
    virtual void onVideoFormatChanged(int32_t callId, const MediaFmtChangedEvent& event) = 0;
    virtual void onMediaState(int32_t callId, const CallInfo& info) = 0;
    virtual void onBuddyStateChange(const BuddyInfo& buddy) = 0;
    virtual void onBuddyNotify(const BuddyInfo& buddy, const OnBuddyNotifyParam& param) = 0;
    virtual void onCallTransferStatus(const CallInfo& info, const OnCallTransferStatusParam& param) = 0;
    virtual void newTransferringCall(const CallInfo& info, int32_t newCallId) = 0;
    virtual void newReplacedCall(const CallInfo& info, int32_t newCallId) = 0;
    virtual void onCallMediaTransportState(const CallInfo& info, const OnCallMediaTransportStateParam& param) = 0;
    virtual void onInstantMessage(const OnInstantMessageParam& param) = 0;
};

}  // namespace telvox_core::engine
