/*
 * Declares the user's settings record and its function-group memberships as plain value types.
 * Each can be read from JSON, written back, printed, compared and hashed, and User holds its
 * memberships and media files by value, so a copy is independent of its source.
 */
#pragma once

// The signed-in user's settings on the PBX.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "nimbo_api/domain_settings.h"
#include "nimbo_api/enums.h"
#include "nimbo_api/json.h"
#include "nimbo_api/record_hash.h"

namespace nimbo {

// One function-group membership of the user.
struct UserFuncgroup {
    // Doubles hold whole-number ids exactly up to 2^53; beyond that, neighbouring ids could
    // compare equal.
    double id = 0;
    double userId = 0;
    double groupId = 0;
    std::string groupName{};
    // No value and 0 are different priorities, for equality as well as in the JSON.
    std::optional<double> priority{};

    static UserFuncgroup fromJson(const Json& json);
    Json toJson() const;
    std::string toString() const;
    friend bool operator==(const UserFuncgroup&, const UserFuncgroup&) = default;
    std::size_t hashCode() const;
};

// Reply of GET /user/{userId}/settings.
struct User {
    std::optional<double> id{};
    std::string name{};
    std::string password{};
    std::string passwordConfirm{};  // the key is "passwordСonfirm", with a Cyrillic Es
    bool sendAccountData = false;
    std::string displayName{};
    std::int64_t isSupervisor = 0;  // the role keys differ in kind: isRoot alone is a flag
    bool isRoot = false;
    std::int64_t isOperator = 0;
    std::int64_t offlineOperator = 0;
    std::string pin{};  // the user's short internal number
    std::string position{};
    std::string email{};
    std::string phoneNumber{};
    // A default-built User holds this placeholder for its enumerations until fromJson() sets them.
    UserState state = UserState::swaggerGeneratedUnknown;
    bool isEmailVerified = false;
    std::optional<double> callRestrictions{};
    std::string numberExt{};
    std::int64_t extLineId = 0;
    std::int64_t voicemailEnabled = 0;
    std::int64_t voicemailUnreadCount = 0;
    UserSendType sendType = UserSendType::swaggerGeneratedUnknown;
    bool isEnterPinRestricted = false;
    std::int64_t sendMissedCalls = 0;
    std::string additionalSpec1{};
    std::string additionalSpec2{};
    UserRecording recording = UserRecording::swaggerGeneratedUnknown;
    // The three media files are written as null when absent.
    std::optional<MediaFile> voicemailPrompt{};
    std::optional<MediaFile> ringtone{};
    std::optional<MediaFile> greeting{};
    std::int64_t pickupGroupId = 0;
    std::int64_t fmcNumbersCount = 0;
    bool hasFmcNumbers = false;
    // Order counts: the same memberships listed differently make two unequal users.
    std::vector<UserFuncgroup> funcgroups{};
    std::string ssoAccountLogin{};

    static User fromJson(const Json& json);
    Json toJson() const;
    std::string toString() const;  // passwords masked
    // Compares each member, passwords included, so a change in any one makes the settings differ.
    friend bool operator==(const User&, const User&) = default;
    std::size_t hashCode() const;
};

}  // namespace nimbo

// The specializations stand outside namespace nimbo and after the structs, because RecordHasher
// accepts only a complete type whose hashCode() it can see.
template <>
struct std::hash<nimbo::UserFuncgroup> : nimbo::RecordHasher<nimbo::UserFuncgroup> {};
template <>
struct std::hash<nimbo::User> : nimbo::RecordHasher<nimbo::User> {};
