/*
 * Passes each engine event on to the core's event sink. Where the event is about an account or
 * call that the host holds by handle, the integer id is first turned into the registry's shared
 * object, so that the host meets the same object again. Other events carry only values and go
 * through untouched. The end of a call is also noted here, by dropping its object from the
 * registry.
 */
#include "telvox_core/bridge/event_bridge.h"

#include "telvox_core/bridge/engine_account.h"
#include "telvox_core/bridge/engine_call.h"
#include "telvox_core/bridge/object_registry.h"
#include "telvox_core/runtime/event_sink.h"

namespace telvox_core::bridge {

using telvox::engine::InvState;

void EventBridge::endpointReady() {
    events_.endpointReady();
}

void EventBridge::onRegState(int32_t accountId, const OnRegStateParam& param, const AccountInfo& info) {
    events_.onRegState(param, ObjectRef::of(objects_.account(accountId)), info);
}

// The event must be posted before the object is forgotten: the other way round, the look-up would
// make a second object for a call the host already knows.
void EventBridge::onCallState(int32_t callId, const CallInfo& info) {
    events_.onCallState(ObjectRef::of(objects_.call(callId)), info);
    // The event holds its own reference; later look-ups of the id find nothing.
    if (info.state == InvState::Disconnected) objects_.forgetCall(callId);
}

// Passes the bare id, so this event never makes a call object.
void EventBridge::onVideoFormatChanged(int32_t callId, const MediaFmtChangedEvent& event) {
    events_.onVideoFormatChanged(callId, event);
}

void EventBridge::onMediaState(int32_t callId, const CallInfo& info) {
    events_.onMediaState(ObjectRef::of(objects_.call(callId)), info);
}

void EventBridge::onBuddyStateChange(const BuddyInfo& buddy) {
    events_.onBuddyStateChange(buddy);
}

void EventBridge::onBuddyNotify(const BuddyInfo& buddy, const OnBuddyNotifyParam& param) {
    events_.onBuddyNotify(buddy, param);
}

void EventBridge::onCallTransferStatus(const CallInfo& info, const OnCallTransferStatusParam& param) {
    events_.onCallTransferStatus(info, param);
}

void EventBridge::newTransferringCall(const CallInfo& info, int32_t newCallId) {
    events_.newTransferringCall(info, ObjectRef::of(objects_.call(newCallId)));
}

void EventBridge::newReplacedCall(const CallInfo& info, int32_t newCallId) {
    events_.newReplacedCall(info, ObjectRef::of(objects_.call(newCallId)));
}

void EventBridge::onCallMediaTransportState(const CallInfo& info, const OnCallMediaTransportStateParam& param) {
    events_.onCallMediaTransportState(info, param);
}

void EventBridge::onInstantMessage(const OnInstantMessageParam& param) {
    events_.onInstantMessage(param);
}

}  // namespace telvox_core::bridge
