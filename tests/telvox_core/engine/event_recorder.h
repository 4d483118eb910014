#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "telvox_core/engine/event_sink.h"

namespace telvox_core::engine::testing {

// Keeps every engine event in order and lets a test wait for the next one it
// expects, with a safety time-out.
class EventRecorder : public EventSink {
public:
    enum class Kind {
        EndpointReady, RegState, CallState, VideoFormat, MediaState, BuddyState, BuddyNotify,
        TransferStatus, TransferringCall, ReplacedCall, MediaTransport, InstantMessage,
    };

    struct Event {
        Kind kind = Kind::EndpointReady;
        size_t seq = 0;   // position among all events of the engine
        std::chrono::steady_clock::time_point at;  // when the engine reported it
        int32_t id = -1;  // account or call id, or the new call of a transfer
        CallInfo call;
        OnRegStateParam reg;
        AccountInfo account;
        BuddyInfo buddy;
        OnBuddyNotifyParam notify;
        OnCallTransferStatusParam transfer;
        OnInstantMessageParam message;
    };
    using Match = std::function<bool(const Event&)>;

    static constexpr std::chrono::seconds kSafety{20};

    // The first matching event that no earlier next() has taken, waiting for it if need be.
    std::optional<Event> next(const Match& match, std::chrono::milliseconds timeout = kSafety);
    std::optional<Event> next(Kind kind, std::chrono::milliseconds timeout = kSafety);
    std::vector<Event> all() const;
    // Events of one call in order, from the start.
    std::vector<Event> callEvents(int32_t callId, Kind kind = Kind::CallState) const;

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

    // From now on a received message is kept only as the first `bytes` of its
    // body, not as an event: a flood of large messages would otherwise fill
    // the test's own memory.
    void keepMessageHeads(std::size_t bytes);
    // The heads kept so far, in the order the messages came, once there are
    // at least `count` of them; what came within the time-out otherwise.
    std::vector<std::string> messageHeads(std::size_t count, std::chrono::milliseconds timeout) const;

private:
    void add(Event event);

    mutable std::mutex mutex_;
    mutable std::condition_variable added_;
    std::vector<Event> events_;
    std::vector<bool> taken_;
    std::optional<std::size_t> headBytes_;
    std::vector<std::string> heads_;
};

}  // namespace telvox_core::engine::testing
