#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "telvox_core/engine/records.h"

struct _LinphoneCore;
struct _LinphoneEvent;
struct _LinphoneContent;

namespace telvox_core::engine {

class CoreCallbacks;
class EngineLoop;
class EventSink;

// Subscriptions of the account to any SIP event package ("presence",
// "dialog", "x-lostcalls", ...). NOTIFY bodies reach the sink exactly as
// received. A subscription that the server ends is made again, after a
// growing pause, for as long as it is wanted. At most kMostUnanswered
// SUBSCRIBEs wait for their answer at a time, the rest queue: each answer
// comes with a NOTIFY, and a burst of thousands of both overflows the
// socket's receive buffer, after which retransmissions feed on each other.
// Engine thread only.
class Subscriptions {
public:
    Subscriptions(_LinphoneCore* core, EngineLoop& loop, EventSink& sink);
    ~Subscriptions();
    Subscriptions(const Subscriptions&) = delete;
    Subscriptions& operator=(const Subscriptions&) = delete;

    // Subscribing to a live (uri, event) pair again does nothing.
    void subscribe(const std::string& uri, const std::string& event);
    void unsubscribe(const std::string& uri, const std::string& event);
    void clear();
    // The (uri, event) pairs subscribed to, for a core that replaces this one.
    std::vector<std::pair<std::string, std::string>> wanted() const;

    static constexpr int kExpires = 600;
    static constexpr std::chrono::seconds kFirstRetry{1};
    static constexpr std::chrono::seconds kLongestRetry{60};
    static constexpr std::size_t kMostUnanswered = 32;

private:
    using Key = std::pair<std::string, std::string>;  // uri as given, event package
    struct Entry {
        Key key;
        _LinphoneEvent* event = nullptr;
        EvsubState state = EvsubState::Null;
        uint32_t termCode = 0;
        std::string termReason;
        std::chrono::seconds retry = kFirstRetry;
        uint64_t retryTimer = 0;
        bool unanswered = false;  // its SUBSCRIBE awaits the server's answer
    };

    // Sends the entry's SUBSCRIBE, or queues it while kMostUnanswered wait.
    void start(Entry& entry);
    void send(Entry& entry);
    void answered(Entry& entry);
    void sendQueued();
    void drop(Entry& entry);
    Entry* find(_LinphoneEvent* event);
    BuddyInfo info(const Entry& entry) const;

    static void onNotify(_LinphoneCore* core, _LinphoneEvent* event, const char* name, const _LinphoneContent* body);
    static void onStateChanged(_LinphoneCore* core, _LinphoneEvent* event, int state);

    _LinphoneCore* core_;
    EngineLoop& loop_;
    EventSink& sink_;
    std::unique_ptr<CoreCallbacks> callbacks_;
    std::map<Key, std::unique_ptr<Entry>> entries_;
    std::deque<Key> queued_;
    std::size_t unanswered_ = 0;
};

}  // namespace telvox_core::engine
