/*
 * Keeps one Entry per wanted (uri, event) pair and drives it through liblinphone's subscription
 * events. start sends a SUBSCRIBE or queues its key; the state callback then frees the slot, lets
 * queued entries go out, reports to the sink and, after an end, sets a timer that leads back to
 * start. An event's user data points to its Entry and is cleared before the event is let go, so
 * late callbacks find nothing. unanswered_ must equal the number of entries whose unanswered flag
 * is set.
 */
#include "telvox_core/engine/subscriptions.h"

#include <linphone/core.h>

#include <algorithm>

#include "telvox_core/engine/core_callbacks.h"
#include "telvox_core/engine/engine_loop.h"
#include "telvox_core/engine/event_sink.h"
#include "telvox_core/engine/log_tap.h"
#include "telvox_core/engine/status_codes.h"
#include "telvox_core/engine/texts.h"

namespace telvox_core::engine {

namespace {

// The order of the names must follow the numeric values of EvsubState, which index the array
// unchecked.
const char* stateName(EvsubState state) {
    static const char* const names[] = {"NULL", "SENT", "ACCEPTED", "PENDING", "ACTIVE", "TERMINATED", "UNKNOWN"};
    return names[static_cast<uint32_t>(state)];
}

EvsubState fromLinphone(int state) {
    switch (state) {
        case LinphoneSubscriptionOutgoingProgress: return EvsubState::Sent;
        case LinphoneSubscriptionPending: return EvsubState::Pending;
        case LinphoneSubscriptionActive:
        case LinphoneSubscriptionExpiring: return EvsubState::Active;
        case LinphoneSubscriptionTerminated:
        case LinphoneSubscriptionError: return EvsubState::Terminated;
        case LinphoneSubscriptionNone: return EvsubState::Null;
        default: return EvsubState::Unknown;
    }
}

// Null for other packages, for which send then adds no Accept header.
const char* acceptedType(const std::string& event) {
    if (event == "presence") return "application/pidf+xml";
    if (event == "dialog") return "application/dialog-info+xml";
    return nullptr;
}

}  // namespace

Subscriptions::Subscriptions(LinphoneCore* core, EngineLoop& loop, EventSink& sink)
    : core_(core), loop_(loop), sink_(sink), callbacks_(std::make_unique<CoreCallbacks>(core, this)) {
    linphone_core_cbs_set_notify_received(callbacks_->get(), [](LinphoneCore* c, LinphoneEvent* e, const char* n,
                                                                 const LinphoneContent* b) { onNotify(c, e, n, b); });
    linphone_core_cbs_set_subscription_state_changed(
        callbacks_->get(), [](LinphoneCore* c, LinphoneEvent* e, LinphoneSubscriptionState s) { onStateChanged(c, e, s); });
}

// Runs while the loop and callbacks are still there, and cancels the retry timers, which hold a
// pointer to this object.
Subscriptions::~Subscriptions() {
    clear();
}

// Includes pairs that are queued or pausing before a retry, not only those with a live event.
std::vector<std::pair<std::string, std::string>> Subscriptions::wanted() const {
    std::vector<Key> keys;
    for (const auto& [key, entry] : entries_) keys.push_back(key);
    return keys;
}

void Subscriptions::subscribe(const std::string& uri, const std::string& event) {
    // operator[] creates an empty slot for a new pair; a filled one means the pair is already
    // wanted, even if it is still queued or pausing.
    auto& slot = entries_[{uri, event}];
    if (slot) return;
    slot = std::make_unique<Entry>();
    slot->key = {uri, event};
    start(*slot);
}

void Subscriptions::unsubscribe(const std::string& uri, const std::string& event) {
    auto it = entries_.find({uri, event});
    if (it == entries_.end()) return;
    // Must come before the erase, because the event's user data still points into the entry. A key
    // left in the queue does no harm: sendQueued skips it.
    drop(*it->second);
    entries_.erase(it);
    sendQueued();
}

void Subscriptions::clear() {
    for (auto& [key, entry] : entries_) drop(*entry);
    entries_.clear();
    queued_.clear();
}

void Subscriptions::start(Entry& entry) {
    // The timer that led here has fired; a value left behind would make sendQueued take the entry
    // for a pausing one and skip it.
    entry.retryTimer = 0;
    if (unanswered_ >= kMostUnanswered) {
        queued_.push_back(entry.key);
        return;
    }
    send(entry);
}

void Subscriptions::sendQueued() {
    // With 30 unanswered and five queued, two go out and three stay. A send that fails takes no
    // slot, so the loop moves on to the next key.
    while (unanswered_ < kMostUnanswered && !queued_.empty()) {
        const auto it = entries_.find(queued_.front());
        queued_.pop_front();
        // Dropped or already started again while it waited.
        if (it != entries_.end() && !it->second->event && !it->second->retryTimer) send(*it->second);
    }
}

// The flag lets each SUBSCRIBE give back its slot once, though Pending and Active may both arrive
// for it. A second decrement at zero would wrap the unsigned counter.
void Subscriptions::answered(Entry& entry) {
    if (!entry.unanswered) return;
    entry.unanswered = false;
    --unanswered_;
}

void Subscriptions::send(Entry& entry) {
    LinphoneAddress* resource = linphone_factory_create_address(linphone_factory_get(), sipUri(entry.key.first).c_str());
    if (!resource) {
        LogTap::instance().write(2, "cannot subscribe to " + entry.key.first + ": not a SIP address");
        return;
    }
    // Through the account (its route, its identity), whatever the resource's domain.
    entry.event = linphone_core_create_subscribe_2(core_, resource, linphone_core_get_default_proxy_config(core_),
                                                   entry.key.second.c_str(), kExpires);
    linphone_address_unref(resource);
    if (!entry.event) return;
    if (const char* accept = acceptedType(entry.key.second)) linphone_event_add_custom_header(entry.event, "Accept", accept);
    // Pointer, flag and count are set before sending, so that a state callback raised during the
    // send finds its entry and a matching count.
    linphone_event_set_user_data(entry.event, &entry);
    entry.unanswered = true;
    ++unanswered_;
    linphone_event_send_subscribe(entry.event, nullptr);
}

void Subscriptions::drop(Entry& entry) {
    if (entry.retryTimer) loop_.cancel(entry.retryTimer);
    entry.retryTimer = 0;
    // Gives the slot back even though no answer came, or the limit would shrink with every entry
    // dropped early.
    answered(entry);
    if (!entry.event) return;
    LinphoneEvent* event = entry.event;
    // Detached before terminating: a state callback raised by the terminate then finds no entry
    // and cannot schedule a retry for a subscription no longer wanted.
    entry.event = nullptr;
    linphone_event_set_user_data(event, nullptr);
    const auto state = linphone_event_get_subscription_state(event);
    if (state != LinphoneSubscriptionTerminated && state != LinphoneSubscriptionError) linphone_event_terminate(event);
    linphone_event_unref(event);
}

Subscriptions::Entry* Subscriptions::find(LinphoneEvent* event) {
    return static_cast<Entry*>(linphone_event_get_user_data(event));
}

BuddyInfo Subscriptions::info(const Entry& entry) const {
    BuddyInfo info;
    // The contact stays empty: liblinphone crashes reading a subscription's
    // remote contact before the server has sent one.
    info.uri = entry.key.first;
    info.presMonitorEnabled = true;
    info.subState = number(entry.state);
    info.subStateName = stateName(entry.state);
    info.subTermCode = entry.termCode;
    info.subTermReason = entry.termReason;
    info.event = entry.key.second;
    return info;
}

// Events without an entry, such as dropped ones, are ignored. A NOTIFY without a body still
// reaches the sink, with an empty message.
void Subscriptions::onNotify(LinphoneCore* core, LinphoneEvent* event, const char*, const LinphoneContent* body) {
    auto* self = CoreCallbacks::owner<Subscriptions>(core);
    Entry* entry = self->find(event);
    if (!entry) return;
    OnBuddyNotifyParam param;
    if (body) {
        const uint8_t* bytes = linphone_content_get_buffer(body);
        // Copied by size, so zero bytes in the body do not cut it short.
        param.msg.assign(reinterpret_cast<const char*>(bytes), linphone_content_get_size(body));
    }
    self->sink_.onBuddyNotify(self->info(*entry), param);
}

void Subscriptions::onStateChanged(LinphoneCore* core, LinphoneEvent* event, int state) {
    auto* self = CoreCallbacks::owner<Subscriptions>(core);
    Entry* entry = self->find(event);
    if (!entry) return;
    entry->state = fromLinphone(state);
    // These two states bring no answer from the server, so the slot stays taken; any other state,
    // an error included, frees it.
    if (state != LinphoneSubscriptionOutgoingProgress && state != LinphoneSubscriptionNone) {
        self->answered(*entry);
        self->sendQueued();
    }
    // Only an active subscription resets the pause, so a server that keeps refusing is asked less
    // and less often.
    if (state == LinphoneSubscriptionActive) entry->retry = kFirstRetry;
    const bool ended = state == LinphoneSubscriptionTerminated || state == LinphoneSubscriptionError;
    if (ended) {
        const LinphoneErrorInfo* error = linphone_event_get_error_info(event);
        const int code = error ? linphone_error_info_get_protocol_code(error) : 0;
        const char* phrase = error ? linphone_error_info_get_phrase(error) : nullptr;
        // An unlisted 499 is stored as 400, while the reason keeps the phrase received with it.
        // Without a protocol code it stays 0.
        entry->termCode = code ? reportedStatusCode(code) : 0;
        entry->termReason = phrase ? phrase : "";
    }
    self->sink_.onBuddyStateChange(self->info(*entry));
    if (!ended) return;
    // Still wanted: subscribe again once the pause is over. The ended event is
    // released after liblinphone has finished this callback.
    linphone_event_set_user_data(entry->event, nullptr);
    // Captures only the event, so the release does not depend on the entry or this object still
    // existing.
    self->loop_.post([event = entry->event] { linphone_event_unref(event); });
    entry->event = nullptr;
    const auto pause = entry->retry;
    // Pauses run 1, 2, 4, 8, 16, 32 and then 60 seconds, as doubling 32 to 64 meets the limit.
    entry->retry = std::min(entry->retry * 2, kLongestRetry);
    const Key key = entry->key;
    // Captures the key rather than the entry, which is looked up again when the timer fires; an
    // entry that is gone or already has an event is left alone.
    entry->retryTimer = self->loop_.postDelayed(pause, [self, key] {
        auto it = self->entries_.find(key);
        if (it != self->entries_.end() && !it->second->event) self->start(*it->second);
    });
}

}  // namespace telvox_core::engine
