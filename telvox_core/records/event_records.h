/*
 * Value records that EventSink copies into its queued callbacks and later wraps in handles for the
 * receiver. Since they own their strings, they stay valid however long a callback waits in its
 * queue.
 */
#pragma once

// Parameters of the engine's events, as snapshots taken when the event
// happened.

#include <cstdint>
#include <string>

namespace telvox_core {

// Does not say which account it concerns; EventSink::onRegState passes the account and its
// AccountInfo beside it.
struct OnRegStateParam {
    static constexpr const char* kName = "OnRegStateParam";
    std::string reason;
    uint32_t code = 0;
    // Signed, unlike code, so a negative value survives.
    int32_t status = 0;
    uint32_t expiration = 0;

    friend bool operator==(const OnRegStateParam&, const OnRegStateParam&) = default;
};

struct SipRxData {
    static constexpr const char* kName = "SipRxData";
    std::string info;
    std::string wholeMsg;

    friend bool operator==(const SipRxData&, const SipRxData&) = default;
};

struct OnInstantMessageParam {
    static constexpr const char* kName = "OnInstantMessageParam";
    std::string fromUri;
    std::string toUri;
    std::string contactUri;
    std::string contentType;
    std::string msgBody;
    // Nested by value, so the received message's text is copied along with the record.
    SipRxData rdata;

    friend bool operator==(const OnInstantMessageParam&, const OnInstantMessageParam&) = default;
};

struct OnCallTransferStatusParam {
    static constexpr const char* kName = "OnCallTransferStatusParam";
    uint32_t statusCode = 0;
    std::string reason;
    uint8_t finalNotify = 0;
    uint8_t cont = 0;

    friend bool operator==(const OnCallTransferStatusParam&, const OnCallTransferStatusParam&) = default;
};

struct OnCallMediaTransportStateParam {
    static constexpr const char* kName = "OnCallMediaTransportStateParam";
    uint32_t medIdx = 0;
    uint32_t state = 0;
    int32_t status = 0;
    int32_t sipErrorCode = 0;

    friend bool operator==(const OnCallMediaTransportStateParam&, const OnCallMediaTransportStateParam&) = default;
};

// Names no buddy; EventSink::onBuddyNotify delivers a BuddyInfo with it.
struct OnBuddyNotifyParam {
    static constexpr const char* kName = "OnBuddyNotifyParam";
    std::string msg;

    friend bool operator==(const OnBuddyNotifyParam&, const OnBuddyNotifyParam&) = default;
};

// Holds just the new size; the window id travels as a separate argument of onVideoFormatChanged.
struct MediaFmtChangedEvent {
    static constexpr const char* kName = "MediaFmtChangedEvent";
    uint32_t newWidth = 0;
    uint32_t newHeight = 0;

    friend bool operator==(const MediaFmtChangedEvent&, const MediaFmtChangedEvent&) = default;
};

}  // namespace telvox_core
