/*
 * Carries the details of an engine event to an EventSink, which gets them by const reference. The
 * records own their strings and hold no pointers to liblinphone objects, so a receiver may copy
 * one and keep it after the event. The defaulted comparisons go field by field, nested records
 * included.
 */
#pragma once

#include <cstdint>
#include <string>

#include "telvox_core/engine/pj_enums.h"

// The parameters that travel with engine events.
namespace telvox::engine {

struct OnRegStateParam {
    std::string reason;
    uint32_t code = 0;
    int32_t status = 0;
    uint32_t expiration = 0;
    friend bool operator==(const OnRegStateParam&, const OnRegStateParam&) = default;
};

// Messenger fills wholeMsg from the SIP capture and cuts info at its first CRLF, so info is the
// first line; both stay empty when the message has no From header.
struct SipRxData {
    std::string info;
    std::string wholeMsg;
    friend bool operator==(const SipRxData&, const SipRxData&) = default;
};

struct OnInstantMessageParam {
    std::string fromUri;
    std::string toUri;
    std::string contactUri;
    std::string contentType;
    std::string msgBody;
    SipRxData rdata;
    friend bool operator==(const OnInstantMessageParam&, const OnInstantMessageParam&) = default;
};

struct OnCallTransferStatusParam {
    uint32_t statusCode = 0;
    std::string reason;
    bool finalNotify = false;
    bool cont = false;
    friend bool operator==(const OnCallTransferStatusParam&, const OnCallTransferStatusParam&) = default;
};

struct OnCallMediaTransportStateParam {
    uint32_t medIdx = 0;
    MedTpState state = MedTpState::Null;
    int32_t status = 0;
    int32_t sipErrorCode = 0;
    friend bool operator==(const OnCallMediaTransportStateParam&, const OnCallMediaTransportStateParam&) = default;
};

struct OnBuddyNotifyParam {
    std::string msg;
    friend bool operator==(const OnBuddyNotifyParam&, const OnBuddyNotifyParam&) = default;
};

struct MediaFmtChangedEvent {
    uint32_t newWidth = 0;
    uint32_t newHeight = 0;
    friend bool operator==(const MediaFmtChangedEvent&, const MediaFmtChangedEvent&) = default;
};

}  // namespace telvox::engine
