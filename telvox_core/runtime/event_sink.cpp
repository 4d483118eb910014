/*
 * Turns engine events into callbacks on the host's registered receiver. Each event method captures
 * its data by value and gives post() a small function, which is queued for the receiver's context
 * and run there by CallbackQueues::execute(). Handles are made only at that moment, so a dropped
 * event leaves none behind. The receiver is checked twice, when the event is queued and again just
 * before delivery.
 */
#include "telvox_core/runtime/event_sink.h"

#include <string>
#include <utility>

#include "telvox_core/runtime/callback_queues.h"
#include "telvox_core/runtime/diagnostics.h"
#include "telvox_core/runtime/handle_table.h"

namespace telvox_core {
namespace {

// Takes the record by value: the queued functions hold their captures as const, so the handle gets
// its own copy.
template <typename Record>
telvox_handle recordHandle(Record record) {
    return handles().make<RecordHandle<Record>>(std::move(record));
}

// An empty reference becomes a null handle, which tells the receiver that the event has no object.
telvox_handle objectHandle(ObjectRef object) {
    return object ? handles().make<ObjectHandle>(std::move(object)) : nullptr;
}

}  // namespace

void EventSink::setReceiver(std::shared_ptr<const Receiver> receiver) {
    const std::lock_guard lock(mutex_);
    // Replaces an earlier receiver. Events still queued for that one are dropped at delivery
    // unless the new receiver has the same context and token.
    receiver_ = std::move(receiver);
}

void EventSink::clearReceiver(int32_t context, uint64_t token) {
    const std::lock_guard lock(mutex_);
    // Both values must match, so a late call for an old receiver does not remove the one that has
    // since replaced it.
    if (receiver_ && receiver_->context == context && receiver_->token == token) receiver_.reset();
}

bool EventSink::isRegistered(const Receiver& receiver) const {
    const std::lock_guard lock(mutex_);
    // Compares context and token rather than addresses, so another Receiver object with the same
    // pair counts as the same registration.
    return receiver_ && receiver_->context == receiver.context && receiver_->token == receiver.token;
}

// The event name is kept as a bare pointer until delivery, so callers must pass a string literal
// or other text that lives as long. Deliver must be copyable, because the queue stores its
// callbacks in std::function.
template <typename Deliver>
void EventSink::post(const char* event, Deliver deliver) {
    // A shared copy keeps the receiver alive until delivery even if it is unregistered meanwhile,
    // and lets the lock go before queues_.post() takes its own.
    std::shared_ptr<const Receiver> receiver;
    {
        const std::lock_guard lock(mutex_);
        receiver = receiver_;
    }
    if (!receiver) return;
    // Read before the call below, since the order in which arguments are evaluated is not fixed
    // and the lambda moves receiver away.
    const int32_t context = receiver->context;
    queues_.post(context, [this, event, receiver = std::move(receiver), deliver = std::move(deliver)]() mutable {
        // If a receiver with token 7 has three events queued and is cleared while the first runs,
        // the other two end here. The check releases the lock before delivery, so the callback may
        // set or clear the receiver.
        if (!isRegistered(*receiver)) return;
        const uint8_t result = deliver(*receiver);
        if (result != TELVOX_CALLBACK_OK) {
            // to_string() prints the uint8_t result as a number, where appending it directly would
            // add a character.
            reportProblem(std::string("the host's ") + event + " callback failed (" + std::to_string(result) + ")");
        }
    });
}

void EventSink::endpointReady() {
    post("endpointReady", [](const Receiver& r) { return r.endpointReady(r.ref); });
}

// The id overloads wrap the id in an ObjectRef and forward, so both forms share one delivery path.
void EventSink::onRegState(int32_t accountId, const OnRegStateParam& param, const AccountInfo& info) {
    onRegState(param, ObjectRef::of(ObjectClass::Account, accountId), info);
}

void EventSink::onRegState(OnRegStateParam param, ObjectRef account, AccountInfo info) {
    // The handles are made as arguments of a single call, so their order of creation is not fixed;
    // do not rely on it.
    post("onRegState", [param = std::move(param), account = std::move(account),
                        info = std::move(info)](const Receiver& r) {
        return r.onRegState(r.ref, recordHandle(param), objectHandle(account), recordHandle(info));
    });
}

void EventSink::onCallState(int32_t callId, const CallInfo& info) {
    onCallState(ObjectRef::of(ObjectClass::Call, callId), info);
}

// The info is a copy from when the event was reported, so the call may have moved on by the time
// the receiver reads it.
void EventSink::onCallState(ObjectRef call, CallInfo info) {
    post("onCallState", [call = std::move(call), info = std::move(info)](const Receiver& r) {
        return r.onCallState(r.ref, objectHandle(call), recordHandle(info));
    });
}

void EventSink::onVideoFormatChanged(int32_t windowId, const MediaFmtChangedEvent& event) {
    // Captured by value because the caller's reference may be gone when the queue runs.
    post("onVideoFormatChanged", [windowId, event](const Receiver& r) {
        return r.onVideoFormatChanged(r.ref, windowId, recordHandle(event));
    });
}

void EventSink::onMediaState(int32_t callId, const CallInfo& info) {
    onMediaState(ObjectRef::of(ObjectClass::Call, callId), info);
}

void EventSink::onMediaState(ObjectRef call, CallInfo info) {
    post("onMediaState", [call = std::move(call), info = std::move(info)](const Receiver& r) {
        return r.onMediaState(r.ref, objectHandle(call), recordHandle(info));
    });
}

void EventSink::onBuddyStateChange(const BuddyInfo& info) {
    post("onBuddyStateChange", [info](const Receiver& r) { return r.onBuddyStateChange(r.ref, recordHandle(info)); });
}

void EventSink::onBuddyNotify(const BuddyInfo& info, const OnBuddyNotifyParam& param) {
    post("onBuddyNotify", [info, param](const Receiver& r) {
        return r.onBuddyNotify(r.ref, recordHandle(info), recordHandle(param));
    });
}

void EventSink::onCallTransferStatus(const CallInfo& info, const OnCallTransferStatusParam& param) {
    post("onCallTransferStatus", [info, param](const Receiver& r) {
        return r.onCallTransferStatus(r.ref, recordHandle(info), recordHandle(param));
    });
}

void EventSink::newTransferringCall(const CallInfo& info, int32_t newCallId) {
    newTransferringCall(info, ObjectRef::of(ObjectClass::Call, newCallId));
}

// The info and the call handle are separate things here: the handle is for the new call, whose id
// the other overload receives as newCallId.
void EventSink::newTransferringCall(CallInfo info, ObjectRef call) {
    post("newTransferringCall", [info = std::move(info), call = std::move(call)](const Receiver& r) {
        return r.newTransferringCall(r.ref, recordHandle(info), objectHandle(call));
    });
}

void EventSink::newReplacedCall(const CallInfo& info, int32_t newCallId) {
    newReplacedCall(info, ObjectRef::of(ObjectClass::Call, newCallId));
}

void EventSink::newReplacedCall(CallInfo info, ObjectRef call) {
    post("newReplacedCall", [info = std::move(info), call = std::move(call)](const Receiver& r) {
        return r.newReplacedCall(r.ref, recordHandle(info), objectHandle(call));
    });
}

void EventSink::onCallMediaTransportState(const CallInfo& info, const OnCallMediaTransportStateParam& param) {
    post("onCallMediaTransportState", [info, param](const Receiver& r) {
        return r.onCallMediaTransportState(r.ref, recordHandle(info), recordHandle(param));
    });
}

void EventSink::onInstantMessage(const OnInstantMessageParam& param) {
    post("onInstantMessage", [param](const Receiver& r) { return r.onInstantMessage(r.ref, recordHandle(param)); });
}

EventSink& events() {
    // Building the sink completes callbackQueues() first, so the queues are destroyed after the
    // sink that refers to them.
    static EventSink sink(callbackQueues());
    return sink;
}

}  // namespace telvox_core
