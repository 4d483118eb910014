#pragma once

#include <cstdint>
#include <string>

#include "telvox/pjproject_binds/enums.h"
#include "telvox_core/abi.h"

// The records of the account (registration, presence, subscriptions, messages)
// as they cross the native boundary: every ...FromFfi reads all fields and
// leaves the handle with its holder; every ...ToFfi makes a new handle that
// the caller releases after the core call.

namespace telvox {

// A presence as published or as a buddy's subscription reports it.
struct PresenceStatus {
    PjsuaBuddyStatus status = PjsuaBuddyStatus::pjsuaBuddyStatusUnknown;
    std::string statusText;
    PjrpidActivity activity = PjrpidActivity::pjrpidActivityUnknown;
    std::string note;

    friend bool operator==(const PresenceStatus&, const PresenceStatus&) = default;
};

PresenceStatus pjprojectBindsPresencestatusFromFfi(telvox_handle presence);
telvox_handle pjprojectBindsPresencestatusToFfi(const PresenceStatus& value);

// The registration and presence state of the SIP account.
struct AccountInfo {
    int32_t id = 0;
    bool isDefault = false;
    std::string uri;
    bool regIsConfigured = false;
    bool regIsActive = false;
    uint32_t regExpiresSec = 0;
    PjsipStatusCode regStatus = PjsipStatusCode::pjsipScNull;
    std::string regStatusText;
    int32_t regLastErr = 0;
    bool onlineStatus = false;
    std::string onlineStatusText;

    friend bool operator==(const AccountInfo&, const AccountInfo&) = default;
};

AccountInfo pjprojectBindsAccountinfoFromFfi(telvox_handle info);

// The outcome of a registration transaction.
struct OnRegStateParam {
    std::string reason;
    PjsipStatusCode code = PjsipStatusCode::pjsipScNull;
    int32_t status = 0;
    uint32_t expiration = 0;

    friend bool operator==(const OnRegStateParam&, const OnRegStateParam&) = default;
};

OnRegStateParam pjprojectBindsOnregstateparamFromFfi(telvox_handle param);

// The state of one subscription of the account; `event` names its event package.
struct BuddyInfo {
    std::string uri;
    std::string contact;
    bool presMonitorEnabled = false;
    PjsipEvsubState subState = PjsipEvsubState::pjsipEvsubStateNull;
    std::string subStateName;
    PjsipStatusCode subTermCode = PjsipStatusCode::pjsipScNull;
    std::string subTermReason;
    PresenceStatus presStatus;
    std::string event;

    friend bool operator==(const BuddyInfo&, const BuddyInfo&) = default;
};

BuddyInfo pjprojectBindsBuddyinfoFromFfi(telvox_handle info);

// The body of a NOTIFY of a subscription.
struct OnBuddyNotifyParam {
    std::string msg;

    friend bool operator==(const OnBuddyNotifyParam&, const OnBuddyNotifyParam&) = default;
};

OnBuddyNotifyParam pjprojectBindsOnbuddynotifyparamFromFfi(telvox_handle param);

// A received SIP message: a short description and the whole text.
struct SipRxData {
    std::string info;
    std::string wholeMsg;

    friend bool operator==(const SipRxData&, const SipRxData&) = default;
};

SipRxData pjprojectBindsSiprxdataFromFfi(telvox_handle data);

// An incoming SIP MESSAGE.
struct OnInstantMessageParam {
    std::string fromUri;
    std::string toUri;
    std::string contactUri;
    std::string contentType;
    std::string msgBody;
    SipRxData rdata;

    friend bool operator==(const OnInstantMessageParam&, const OnInstantMessageParam&) = default;
};

OnInstantMessageParam pjprojectBindsOninstantmessageparamFromFfi(telvox_handle param);

// One SIP MESSAGE to send: its content type and body.
struct SendInstantMessageParam {
    std::string contentType;
    std::string content;

    friend bool operator==(const SendInstantMessageParam&, const SendInstantMessageParam&) = default;
};

telvox_handle pjprojectBindsSendinstantmessageparamToFfi(const SendInstantMessageParam& value);

}  // namespace telvox
