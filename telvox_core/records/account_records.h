/*
 * Plain value records that carry account, message and buddy data between the engine and the
 * exported layer. They hold no pointers, so a copy is independent of its source, and == compares
 * them field by field.
 */
#pragma once

// Records of the SIP account: presence, messages, registration state and
// subscriptions.

#include <cstdint>
#include <string>

namespace telvox_core {

struct PresenceStatus {
    static constexpr const char* kName = "PresenceStatus";
    uint32_t status = 0;
    std::string statusText;
    uint32_t activity = 0;
    std::string note;

    friend bool operator==(const PresenceStatus&, const PresenceStatus&) = default;
};

struct SendInstantMessageParam {
    static constexpr const char* kName = "SendInstantMessageParam";
    std::string contentType;
    std::string content;

    friend bool operator==(const SendInstantMessageParam&, const SendInstantMessageParam&) = default;
};

struct AccountInfo {
    static constexpr const char* kName = "AccountInfo";
    // Stays -1 until filled in, the same value Account::getId() answers by default.
    int32_t id = -1;
    // The flags in this record are bytes, not bool, so a value other than 0 or 1 is kept as it
    // came.
    uint8_t isDefault = 0;
    std::string uri;
    uint8_t regIsConfigured = 0;
    uint8_t regIsActive = 0;
    uint32_t regExpiresSec = 0;
    uint32_t regStatus = 0;
    std::string regStatusText;
    int32_t regLastErr = 0;
    uint8_t onlineStatus = 0;
    std::string onlineStatusText;

    friend bool operator==(const AccountInfo&, const AccountInfo&) = default;
};

struct BuddyInfo {
    static constexpr const char* kName = "BuddyInfo";
    std::string uri;
    std::string contact;
    uint8_t presMonitorEnabled = 0;
    uint32_t subState = 0;
    std::string subStateName;
    uint32_t subTermCode = 0;
    std::string subTermReason;
    // Held by value, so two BuddyInfo records are equal only if their presence is equal too.
    PresenceStatus presStatus;
    std::string event;

    friend bool operator==(const BuddyInfo&, const BuddyInfo&) = default;
};

}  // namespace telvox_core
