/*
 * Maps the user's settings and function-group memberships between the PBX's JSON and the structs.
 * User::fromJson() reads plain fields by type, turns the enumerations' raw values into enum
 * values, and hands nested records to their own readers; toJson() does the reverse in the same key
 * order. The odd spelling of the password confirmation key is kept in one constant that reading,
 * writing and masking share.
 */
#include "nimbo_api/user_settings.h"

#include "nimbo_api/field_reader.h"

namespace nimbo {

namespace {

// The PBX spells this key with the Cyrillic capital Es (U+0421) in place of
// the Latin C; a key with the Latin letter is a different key.
constexpr const char* passwordConfirmKey = "password\xD0\xA1onfirm";

}  // namespace

// The three ids are read with requiredNumber() and land in plain doubles, while priority is read
// with number() and may have no value.
UserFuncgroup UserFuncgroup::fromJson(const Json& json) {
    const FieldReader r(json, "UserFuncgroup");
    return UserFuncgroup{
        .id = r.requiredNumber("id"),
        .userId = r.requiredNumber("userId"),
        .groupId = r.requiredNumber("groupId"),
        .groupName = r.text("groupName"),
        .priority = r.number("priority"),
    };
}

// A membership without a priority writes "priority": null, so that it stays distinct from a
// priority of 0.
Json UserFuncgroup::toJson() const {
    return Json::object({
        {"id", id},
        {"userId", userId},
        {"groupId", groupId},
        {"groupName", groupName},
        {"priority", nullable(priority)},
    });
}

std::string UserFuncgroup::toString() const { return textForm(toJson()); }

// Covers the same five fields as the defaulted equality. A field that equality ignored must not be
// added here, since equal records would then hash apart.
std::size_t UserFuncgroup::hashCode() const {
    return recordHash<UserFuncgroup>(id, userId, groupId, groupName, priority);
}

// The initializers have to stay in the order in which User declares its members, or the code does
// not compile. A new member needs a line here and in toJson(); if it is forgotten here, it keeps
// its default and nothing reports it.
User User::fromJson(const Json& json) {
    const FieldReader r(json, "User");
    return User{
        .id = r.number("id"),
        .name = r.text("name"),
        .password = r.text("password"),
        .passwordConfirm = r.text(passwordConfirmKey),
        .sendAccountData = r.flag("sendAccountData"),
        .displayName = r.text("displayName"),
        .isSupervisor = r.integer("isSupervisor"),
        .isRoot = r.flag("isRoot"),
        .isOperator = r.integer("isOperator"),
        .offlineOperator = r.integer("offlineOperator"),
        .pin = r.text("pin"),
        .position = r.text("position"),
        .email = r.text("email"),
        .phoneNumber = r.text("phoneNumber"),
        .state = userStateFromJson(r.value("state")),
        .isEmailVerified = r.flag("isEmailVerified"),
        .callRestrictions = r.number("callRestrictions"),
        .numberExt = r.text("numberExt"),
        .extLineId = r.integer("extLineId"),
        .voicemailEnabled = r.integer("voicemailEnabled"),
        .voicemailUnreadCount = r.integer("voicemailUnreadCount"),
        .sendType = userSendTypeFromJson(r.value("sendType")),
        .isEnterPinRestricted = r.flag("isEnterPinRestricted"),
        .sendMissedCalls = r.integer("sendMissedCalls"),
        .additionalSpec1 = r.text("additionalSpec1"),
        .additionalSpec2 = r.text("additionalSpec2"),
        .recording = userRecordingFromJson(r.value("recording")),
        .voicemailPrompt = r.record<MediaFile>("voicemailPrompt"),
        .ringtone = r.record<MediaFile>("ringtone"),
        .greeting = r.record<MediaFile>("greeting"),
        .pickupGroupId = r.integer("pickupGroupId"),
        .fmcNumbersCount = r.integer("fmcNumbersCount"),
        .hasFmcNumbers = r.flag("hasFmcNumbers"),
        .funcgroups = r.records<UserFuncgroup>("funcgroups"),
        .ssoAccountLogin = r.text("ssoAccountLogin"),
    };
}

// The counterpart of fromJson(), with both passwords in plain text, so use toString() for anything
// that is logged. An absent media file becomes null, but an empty funcgroups list becomes [],
// because recordArray() starts from an empty array.
Json User::toJson() const {
    return Json::object({
        {"id", nullable(id)},
        {"name", name},
        {"password", password},
        {passwordConfirmKey, passwordConfirm},
        {"sendAccountData", sendAccountData},
        {"displayName", displayName},
        {"isSupervisor", isSupervisor},
        {"isRoot", isRoot},
        {"isOperator", isOperator},
        {"offlineOperator", offlineOperator},
        {"pin", pin},
        {"position", position},
        {"email", email},
        {"phoneNumber", phoneNumber},
        {"state", userStateToJson(state)},
        {"isEmailVerified", isEmailVerified},
        {"callRestrictions", nullable(callRestrictions)},
        {"numberExt", numberExt},
        {"extLineId", extLineId},
        {"voicemailEnabled", voicemailEnabled},
        {"voicemailUnreadCount", voicemailUnreadCount},
        {"sendType", userSendTypeToJson(sendType)},
        {"isEnterPinRestricted", isEnterPinRestricted},
        {"sendMissedCalls", sendMissedCalls},
        {"additionalSpec1", additionalSpec1},
        {"additionalSpec2", additionalSpec2},
        {"recording", userRecordingToJson(recording)},
        {"voicemailPrompt", nullableRecord(voicemailPrompt)},
        {"ringtone", nullableRecord(ringtone)},
        {"greeting", nullableRecord(greeting)},
        {"pickupGroupId", pickupGroupId},
        {"fmcNumbersCount", fmcNumbersCount},
        {"hasFmcNumbers", hasFmcNumbers},
        {"funcgroups", recordArray(funcgroups)},
        {"ssoAccountLogin", ssoAccountLogin},
    });
}

// The confirmation is masked through the constant, because a literal typed with a Latin C would
// match no key and leave that password readable. textForm() looks only at the top-level keys, so
// the members of nested records are printed as they are.
std::string User::toString() const { return textForm(toJson(), {"password", passwordConfirmKey}); }

// The defaulted equality takes in a new member by itself, but this list does not. Leaving one out
// still lets equal users hash alike and only costs more collisions; add it here as well to keep
// the hash sharp. The funcgroups are mixed in list order, starting from their count, as vector
// equality also goes by order.
std::size_t User::hashCode() const {
    return recordHash<User>(id, name, password, passwordConfirm, sendAccountData, displayName, isSupervisor, isRoot,
                            isOperator, offlineOperator, pin, position, email, phoneNumber, state, isEmailVerified,
                            callRestrictions, numberExt, extLineId, voicemailEnabled, voicemailUnreadCount, sendType,
                            isEnterPinRestricted, sendMissedCalls, additionalSpec1, additionalSpec2, recording,
                            voicemailPrompt, ringtone, greeting, pickupGroupId, fmcNumbersCount, hasFmcNumbers,
                            funcgroups, ssoAccountLogin);
}

}  // namespace nimbo
