#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <string>
#include <unordered_set>
#include <utility>

typedef struct _belle_sip_request belle_sip_request_t;
typedef struct belle_sip_provider belle_sip_provider_t;

namespace telvox_core::engine {

class EventSink;
class SipStack;

// The chat MESSAGEs the engine receives, which liblinphone never sees: for
// each it made a chat room for the sender, stored the message in its
// database and (the engine keeping no message) deleted both again, several
// milliseconds a message, so that a burst from the PBX filled any socket
// buffer and the kernel dropped the rest. A MESSAGE the request gate lets
// through (the PBX's, of the app's types, bounded) is answered 200 at once
// (over UDP without a transaction) and reported with its type without
// parameters, its sender and its text as the stack parsed it. A repeat of it
// (the same Call-ID, CSeq and From tag) while its sender may still
// retransmit it is answered again and not reported again. Engine thread only.
class ReceivedMessages {
public:
    // A non-INVITE transaction's life over UDP (64 T1): its sender gives up after it.
    static constexpr std::chrono::seconds kRepeatsFor{32};
    // Past this many MESSAGEs within kRepeatsFor (3,000 a second), the oldest are forgotten first.
    static constexpr std::size_t kMostRemembered = 100'000;

    // Takes the MESSAGEs the stack's gate lets through, until it ends.
    ReceivedMessages(SipStack& stack, EventSink& sink);
    ~ReceivedMessages();
    ReceivedMessages(const ReceivedMessages&) = delete;
    ReceivedMessages& operator=(const ReceivedMessages&) = delete;

    void take(belle_sip_request_t* request);

private:
    using Clock = std::chrono::steady_clock;
    // Remembers the key; whether it was already there.
    bool isRepeat(std::string key);

    SipStack& stack_;
    EventSink& sink_;
    std::unordered_set<std::string> remembered_;
    std::deque<std::pair<Clock::time_point, std::string>> byAge_;
};

}  // namespace telvox_core::engine
