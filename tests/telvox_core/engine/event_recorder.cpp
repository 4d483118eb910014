/*
 * Turns engine callbacks into a log that a test thread can search and wait on. Each callback packs
 * its arguments into an Event and hands it to add(), which numbers it, stores it and wakes the
 * waiters. next() consumes events by marking them as taken, while all() and callEvents() return
 * copies regardless of that mark. One mutex guards the events, the marks and the message heads,
 * and one condition variable announces additions.
 */
#include "tests/telvox_core/engine/event_recorder.h"

namespace telvox_core::engine::testing {

namespace {

// The id stays -1 for events tied to no account or call, such as buddy changes and messages.
EventRecorder::Event make(EventRecorder::Kind kind, int32_t id = -1) {
    EventRecorder::Event e;
    e.kind = kind;
    e.id = id;
    return e;
}

}  // namespace

void EventRecorder::add(Event event) {
    {
        std::lock_guard lock(mutex_);
        // Events are never erased, so seq is also the index in events_, starting at 0. Numbering
        // and time-stamping under the lock keep both in the same order.
        event.seq = events_.size();
        event.at = std::chrono::steady_clock::now();
        events_.push_back(std::move(event));
        // taken_ must grow with events_, since next() uses one index for both.
        taken_.push_back(false);
    }
    // Waiters may look for different events, so all are woken; waking one could pick a waiter this
    // event does not suit.
    added_.notify_all();
}

std::optional<EventRecorder::Event> EventRecorder::next(const Match& match, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    std::optional<Event> found;
    // The predicate runs before any sleep, so an event that came earlier is found at once. Each
    // wake-up scans from the start: with events 0, 1 and 2 and 0 taken, a match fitting all
    // returns 1, then 2. It runs with mutex_ held, so a match must not call the recorder.
    added_.wait_for(lock, timeout, [&] {
        for (size_t i = 0; i < events_.size(); ++i) {
            if (!taken_[i] && match(events_[i])) {
                found = events_[i];
                taken_[i] = true;
                return true;
            }
        }
        return false;
    });
    return found;
}

std::optional<EventRecorder::Event> EventRecorder::next(Kind kind, std::chrono::milliseconds timeout) {
    return next([kind](const Event& e) { return e.kind == kind; }, timeout);
}

std::vector<EventRecorder::Event> EventRecorder::all() const {
    std::lock_guard lock(mutex_);
    return events_;
}

std::vector<EventRecorder::Event> EventRecorder::callEvents(int32_t callId, Kind kind) const {
    std::vector<Event> result;
    for (const Event& e : all()) {
        // Compares the id inside the call info, not e.id. For a transfer reported with info.id 4
        // and new call 5, the event is found under 4.
        if (e.kind == kind && e.call.id == callId) result.push_back(e);
    }
    return result;
}

void EventRecorder::endpointReady() {
    add(make(Kind::EndpointReady));
}

void EventRecorder::onRegState(int32_t accountId, const OnRegStateParam& param, const AccountInfo& info) {
    Event e = make(Kind::RegState, accountId);
    e.reg = param;
    e.account = info;
    add(std::move(e));
}

void EventRecorder::onCallState(int32_t callId, const CallInfo& info) {
    Event e = make(Kind::CallState, callId);
    e.call = info;
    add(std::move(e));
}

void EventRecorder::onVideoFormatChanged(int32_t callId, const MediaFmtChangedEvent&) {
    add(make(Kind::VideoFormat, callId));
}

void EventRecorder::onMediaState(int32_t callId, const CallInfo& info) {
    Event e = make(Kind::MediaState, callId);
    e.call = info;
    add(std::move(e));
}

void EventRecorder::onBuddyStateChange(const BuddyInfo& buddy) {
    Event e = make(Kind::BuddyState);
    e.buddy = buddy;
    add(std::move(e));
}

void EventRecorder::onBuddyNotify(const BuddyInfo& buddy, const OnBuddyNotifyParam& param) {
    Event e = make(Kind::BuddyNotify);
    e.buddy = buddy;
    e.notify = param;
    add(std::move(e));
}

void EventRecorder::onCallTransferStatus(const CallInfo& info, const OnCallTransferStatusParam& param) {
    Event e = make(Kind::TransferStatus, info.id);
    e.call = info;
    e.transfer = param;
    add(std::move(e));
}

void EventRecorder::newTransferringCall(const CallInfo& info, int32_t newCallId) {
    Event e = make(Kind::TransferringCall, newCallId);
    e.call = info;
    add(std::move(e));
}

void EventRecorder::newReplacedCall(const CallInfo& info, int32_t newCallId) {
    Event e = make(Kind::ReplacedCall, newCallId);
    e.call = info;
    add(std::move(e));
}

void EventRecorder::onCallMediaTransportState(const CallInfo& info, const OnCallMediaTransportStateParam&) {
    Event e = make(Kind::MediaTransport, info.id);
    e.call = info;
    add(std::move(e));
}

void EventRecorder::onInstantMessage(const OnInstantMessageParam& param) {
    {
        // This scope must end before add() is called, because add() locks the same non-recursive
        // mutex.
        std::lock_guard lock(mutex_);
        if (headBytes_) {
            // A body shorter than the limit is kept whole: with a limit of 8, five bytes stay
            // five.
            heads_.push_back(param.msgBody.substr(0, *headBytes_));
            added_.notify_all();
            return;
        }
    }
    Event e = make(Kind::InstantMessage);
    e.message = param;
    add(std::move(e));
}

void EventRecorder::keepMessageHeads(std::size_t bytes) {
    std::lock_guard lock(mutex_);
    // Messages already stored as events remain there. A limit of 0 still switches the mode on,
    // keeping an empty head per message.
    headBytes_ = bytes;
}

std::vector<std::string> EventRecorder::messageHeads(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    // The outcome of the wait is ignored, so callers must check the size: asking for 3 may return
    // 2 after the time-out, or 5 if more had come.
    added_.wait_for(lock, timeout, [&] { return heads_.size() >= count; });
    return heads_;
}

}  // namespace telvox_core::engine::testing
