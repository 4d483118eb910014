/*
 * Holds plain value types that describe an account's registration and a buddy's subscription at
 * one moment. They refer to nothing in the engine, so a copy stays valid after the account or
 * subscription has changed. Memberwise equality tells whether two snapshots differ.
 */
#pragma once

#include <cstdint>
#include <string>

#include "telvox_core/engine/pj_enums.h"

// Snapshots of the account and of one subscription.
namespace telvox::engine {

struct PresenceStatus {
    BuddyStatus status = BuddyStatus::Unknown;
    std::string statusText;
    RpidActivity activity = RpidActivity::Unknown;
    std::string note;
    friend bool operator==(const PresenceStatus&, const PresenceStatus&) = default;
};

struct AccountInfo {
    // Stays -1, which is no account's id, until filled in.
    int32_t id = -1;
    bool isDefault = false;
    std::string uri;
    bool regIsConfigured = false;
    bool regIsActive = false;
    uint32_t regExpiresSec = 0;
    uint32_t regStatus = 0;
    std::string regStatusText;
    int32_t regLastErr = 0;
    bool onlineStatus = false;
    std::string onlineStatusText;
    friend bool operator==(const AccountInfo&, const AccountInfo&) = default;
};

struct BuddyInfo {
    std::string uri;
    std::string contact;
    bool presMonitorEnabled = false;
    EvsubState subState = EvsubState::Null;
    std::string subStateName;
    uint32_t subTermCode = 0;
    std::string subTermReason;
    // Takes part in the comparison, so a changed note alone makes two BuddyInfo values unequal.
    PresenceStatus presStatus;
    std::string event;
    friend bool operator==(const BuddyInfo&, const BuddyInfo&) = default;
};

}  // namespace telvox::engine
