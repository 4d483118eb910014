/*
 * Converts the API's enums to and from their JSON wire values and to text, all by lookup in one
 * table per enum. Two templates carry the common work, and the named functions bind them to a
 * table. Owner types and recording modes have reading rules of their own. Input that matches
 * nothing gives a fallback value instead of an exception, so one unfamiliar word does not fail the
 * record around it.
 */
#include "nimbo_api/enums.h"

namespace nimbo {

namespace {

// The JSON kind follows the table's wire value, which lets the integer table of UserRecording
// share this with the text tables.
template <class Table, class E>
Json wireToJson(const Table& table, E value) {
    const auto wire = table.toWire(value);
    // A value without a wire form is written as null, not as a made-up word.
    return wire ? Json(*wire) : Json(nullptr);
}

// Text wire values, compared without regard to case.
template <class Table>
auto fromText(const Table& table, const Json& json) {
    using E = decltype(table.entries()[0].value);
    // Must come before get_ref, which throws on any other kind. Null, numbers and objects all end
    // here.
    if (!json.is_string()) {
        return E::swaggerGeneratedUnknown;
    }
    // A string that the table does not know gives the same unknown value as a non-string.
    return table.fromWireIgnoringCase(json.get_ref<const std::string&>()).value_or(E::swaggerGeneratedUnknown);
}

}  // namespace

Json numberTypeToJson(NumberType value) { return wireToJson(numberTypeTable, value); }
Json mediaTypeToJson(MediaType value) { return wireToJson(mediaTypeTable, value); }
Json domainSettingsTdosDefenceToJson(DomainSettingsTdosDefence value) {
    return wireToJson(domainSettingsTdosDefenceTable, value);
}
Json userStateToJson(UserState value) { return wireToJson(userStateTable, value); }
Json addressGroupOwnerTypeToJson(AddressGroupOwnerType value) { return wireToJson(addressGroupOwnerTypeTable, value); }
Json userSendTypeToJson(UserSendType value) { return wireToJson(userSendTypeTable, value); }
Json userRecordingToJson(UserRecording value) { return wireToJson(userRecordingTable, value); }
Json pushS112RedirectCommandRequestFunctionToJson(PushS112RedirectCommandRequestFunction value) {
    return wireToJson(pushS112RedirectCommandRequestFunctionTable, value);
}

NumberType numberTypeFromJson(const Json& json) { return fromText(numberTypeTable, json); }
MediaType mediaTypeFromJson(const Json& json) { return fromText(mediaTypeTable, json); }
DomainSettingsTdosDefence domainSettingsTdosDefenceFromJson(const Json& json) {
    return fromText(domainSettingsTdosDefenceTable, json);
}
UserState userStateFromJson(const Json& json) { return fromText(userStateTable, json); }
UserSendType userSendTypeFromJson(const Json& json) { return fromText(userSendTypeTable, json); }
PushS112RedirectCommandRequestFunction pushS112RedirectCommandRequestFunctionFromJson(const Json& json) {
    return fromText(pushS112RedirectCommandRequestFunctionTable, json);
}

// Has two fallbacks: null or 5 gives usergroup, while an unrecognised string gives the unknown
// value.
AddressGroupOwnerType addressGroupOwnerTypeFromJson(const Json& json) {
    // Without this check fromText would answer unknown for non-strings as well.
    if (!json.is_string()) {
        return AddressGroupOwnerType::usergroup;
    }
    return fromText(addressGroupOwnerTypeTable, json);
}

UserRecording userRecordingFromJson(const Json& json) {
    // A JSON integer only: 1.0 and "1" are not wire values.
    if (!isInteger(json)) {
        return UserRecording::swaggerGeneratedUnknown;
    }
    // The integer check above has to pass first, since get would turn 1.5 into 1 and look that up.
    // An integer outside the table gives unknown.
    return userRecordingTable.fromWire(json.get<std::int64_t>()).value_or(UserRecording::swaggerGeneratedUnknown);
}

// These overloads return the table's text and never go through JSON, so there is no null case for
// the caller to handle.
std::string toString(NumberType value) { return numberTypeTable.text(value); }
std::string toString(MediaType value) { return mediaTypeTable.text(value); }
std::string toString(DomainSettingsTdosDefence value) { return domainSettingsTdosDefenceTable.text(value); }
std::string toString(UserState value) { return userStateTable.text(value); }
std::string toString(AddressGroupOwnerType value) { return addressGroupOwnerTypeTable.text(value); }
std::string toString(UserSendType value) { return userSendTypeTable.text(value); }
std::string toString(UserRecording value) { return userRecordingTable.text(value); }
std::string toString(PushS112RedirectCommandRequestFunction value) {
    return pushS112RedirectCommandRequestFunctionTable.text(value);
}
// This enum and the three after it are only turned into text here; they have no JSON converters
// beside them.
std::string toString(UserIdCallHistoryGetDirection value) { return userIdCallHistoryGetDirectionTable.text(value); }
std::string toString(UserIdCallHistoryGetStatus value) { return userIdCallHistoryGetStatusTable.text(value); }
std::string toString(UserIdCallHistoryCallIdRecordGetFormat value) {
    return userIdCallHistoryCallIdRecordGetFormatTable.text(value);
}
std::string toString(DomainToolsIframeUrlGetTool value) { return domainToolsIframeUrlGetToolTable.text(value); }

}  // namespace nimbo
