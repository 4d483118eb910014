/*
 * Ties twelve enumerations to compile-time tables whose rows hold an enumerator, its optional wire
 * value and its log name. An overload of enumTableOf picks the table from the type of its
 * argument, so generic code can reach a table without naming it. The first eight enumerations also
 * have a JSON writer and reader, declared near the end, while the four query enumerations have
 * only a table and a toString. Adding a value takes both an enumerator and a row. The wire text in
 * a row is a contract with the PBX and must not follow a rename of the enumerator.
 */
#pragma once

// The closed sets of the PBX API. Every enumeration starts with
// swaggerGeneratedUnknown, which has no wire value and stands for anything the
// reader does not recognise; readers never fail.

#include <cstdint>
#include <string>
#include <string_view>

#include "nimbo_api/json.h"
#include "platform/core/enum_table.h"

namespace nimbo {

// Declared first, swaggerGeneratedUnknown has the underlying value 0, so a value-initialised
// NumberType{} is unknown rather than mobile. The other enumerations here share this layout.
enum class NumberType { swaggerGeneratedUnknown, mobile, office, ip, other, home };

// As an inline variable this is one table for the whole program, so the reference that enumTableOf
// returns names the same object in each translation unit. The wire views point at string literals,
// which live as long as the program. std::nullopt, not an empty string, marks a row with no wire
// value.
inline constexpr auto numberTypeTable = platform::makeEnumTable<NumberType, std::string_view>(
    "NumberType", {
                      {NumberType::swaggerGeneratedUnknown, std::nullopt, "swaggerGeneratedUnknown"},
                      {NumberType::mobile, "mobile", "mobile"},
                      {NumberType::office, "office", "office"},
                      {NumberType::ip, "ip", "ip"},
                      {NumberType::other, "other", "other"},
                      {NumberType::home, "home", "home"},
                  });
// The parameter is unnamed because only its type matters: enumTableOf(NumberType::home) and
// enumTableOf(NumberType{}) give the same table. Argument-dependent lookup finds the overload from
// other namespaces because the enumeration lives in this one; an overload moved elsewhere would be
// lost to that lookup.
constexpr const auto& enumTableOf(NumberType) { return numberTypeTable; }

// `_iF` stands for the value named "$iF".
enum class MediaType {
    swaggerGeneratedUnknown, uG, uV, uR, gH, gG, gV, dH, _iF, iP0, iP1, iP2, iP3, iP4, iP5, iP6, iP7, iP8, iP9,
    iPs, iPsh, iPt, iPd,
};

// The wire text is not the enumerator's spelling: uG travels as "u_g". Readers ignore letter case
// but not the underscore, so "U_G" reads as uG while "uG" reads as swaggerGeneratedUnknown. The
// _iF row has the log name "$iF", so a log name cannot be taken from the enumerator's spelling
// either.
inline constexpr auto mediaTypeTable = platform::makeEnumTable<MediaType, std::string_view>(
    "MediaType", {
                     {MediaType::swaggerGeneratedUnknown, std::nullopt, "swaggerGeneratedUnknown"},
                     {MediaType::uG, "u_g", "uG"},
                     {MediaType::uV, "u_v", "uV"},
                     {MediaType::uR, "u_r", "uR"},
                     {MediaType::gH, "g_h", "gH"},
                     {MediaType::gG, "g_g", "gG"},
                     {MediaType::gV, "g_v", "gV"},
                     {MediaType::dH, "d_h", "dH"},
                     {MediaType::_iF, "i_f", "$iF"},
                     {MediaType::iP0, "i_p0", "iP0"},
                     {MediaType::iP1, "i_p1", "iP1"},
                     {MediaType::iP2, "i_p2", "iP2"},
                     {MediaType::iP3, "i_p3", "iP3"},
                     {MediaType::iP4, "i_p4", "iP4"},
                     {MediaType::iP5, "i_p5", "iP5"},
                     {MediaType::iP6, "i_p6", "iP6"},
                     {MediaType::iP7, "i_p7", "iP7"},
                     {MediaType::iP8, "i_p8", "iP8"},
                     {MediaType::iP9, "i_p9", "iP9"},
                     {MediaType::iPs, "i_ps", "iPs"},
                     {MediaType::iPsh, "i_psh", "iPsh"},
                     {MediaType::iPt, "i_pt", "iPt"},
                     {MediaType::iPd, "i_pd", "iPd"},
                 });
constexpr const auto& enumTableOf(MediaType) { return mediaTypeTable; }

// There are three known states, so a bool cannot hold this setting: onAlert is neither off nor on.
enum class DomainSettingsTdosDefence { swaggerGeneratedUnknown, off, on, onAlert };

// "off" and "on" are JSON texts, not booleans: a JSON true is not a string and reads as
// swaggerGeneratedUnknown.
inline constexpr auto domainSettingsTdosDefenceTable =
    platform::makeEnumTable<DomainSettingsTdosDefence, std::string_view>(
        "DomainSettingsTdosDefence",
        {
            {DomainSettingsTdosDefence::swaggerGeneratedUnknown, std::nullopt, "swaggerGeneratedUnknown"},
            {DomainSettingsTdosDefence::off, "off", "off"},
            {DomainSettingsTdosDefence::on, "on", "on"},
            {DomainSettingsTdosDefence::onAlert, "on_alert", "onAlert"},
        });
constexpr const auto& enumTableOf(DomainSettingsTdosDefence) { return domainSettingsTdosDefenceTable; }

// Also the presence state that the directory keeps per contact. busy and away
// come from the notes of SIP presence notifications only and have no wire
// value. Declaration order matters: the presence decoration indexes by it
// (busy 9, away 10, offline 11).
enum class UserState {
    // Counting from swaggerGeneratedUnknown at 0, online is 1 and opOutbound is 8, which puts busy
    // at 9. A state inserted before offline shifts those after it and breaks the indexing. One
    // appended after offline takes 12 and leaves the existing numbers alone, but code that indexes
    // by state then has to cope with 12.
    swaggerGeneratedUnknown, online, opAlerting, opTalking, opAftercall, opConnected, opBreak, opAway, opOutbound,
    busy, away, offline,
};

// opAway and away are distinct, and only opAway has a wire value. busy and away are written as
// null, which reads back as swaggerGeneratedUnknown, so neither survives a trip through JSON. The
// text "busy" does not match either, because the log name is not a wire value. "Online" and
// "Offline" are capitalised, unlike the op_ states; this matters for writing, as reading ignores
// case.
inline constexpr auto userStateTable = platform::makeEnumTable<UserState, std::string_view>(
    "UserState", {
                     {UserState::swaggerGeneratedUnknown, std::nullopt, "swaggerGeneratedUnknown"},
                     {UserState::online, "Online", "online"},
                     {UserState::opAlerting, "op_alerting", "opAlerting"},
                     {UserState::opTalking, "op_talking", "opTalking"},
                     {UserState::opAftercall, "op_aftercall", "opAftercall"},
                     {UserState::opConnected, "op_connected", "opConnected"},
                     {UserState::opBreak, "op_break", "opBreak"},
                     {UserState::opAway, "op_away", "opAway"},
                     {UserState::opOutbound, "op_outbound", "opOutbound"},
                     {UserState::busy, std::nullopt, "busy"},
                     {UserState::away, std::nullopt, "away"},
                     {UserState::offline, "Offline", "offline"},
                 });
constexpr const auto& enumTableOf(UserState) { return userStateTable; }

enum class AddressGroupOwnerType { swaggerGeneratedUnknown, domaingroup, usergroup };

// swaggerGeneratedUnknown changes on a round trip: it is written as null, and the reader of this
// enumeration turns null into usergroup. Unmatched text such as "team" still reads as
// swaggerGeneratedUnknown.
inline constexpr auto addressGroupOwnerTypeTable = platform::makeEnumTable<AddressGroupOwnerType, std::string_view>(
    "AddressGroupOwnerType", {
                                 {AddressGroupOwnerType::swaggerGeneratedUnknown, std::nullopt,
                                  "swaggerGeneratedUnknown"},
                                 {AddressGroupOwnerType::domaingroup, "domaingroup", "domaingroup"},
                                 {AddressGroupOwnerType::usergroup, "usergroup", "usergroup"},
                             });
constexpr const auto& enumTableOf(AddressGroupOwnerType) { return addressGroupOwnerTypeTable; }

enum class UserSendType { swaggerGeneratedUnknown, link, file, no };

// The enumerator no has a wire value of its own, the text "no", and differs from a missing value:
// null reads as swaggerGeneratedUnknown. A test for no therefore does not cover a null field.
inline constexpr auto userSendTypeTable = platform::makeEnumTable<UserSendType, std::string_view>(
    "UserSendType", {
                        {UserSendType::swaggerGeneratedUnknown, std::nullopt, "swaggerGeneratedUnknown"},
                        {UserSendType::link, "link", "link"},
                        {UserSendType::file, "file", "file"},
                        {UserSendType::no, "no", "no"},
                    });
constexpr const auto& enumTableOf(UserSendType) { return userSendTypeTable; }

// The only enumeration whose wire values are JSON integers.
enum class UserRecording { swaggerGeneratedUnknown, value_0, value_1, value_2 };

// The wire value is one less than the underlying value: value_0 is enumerator 1 and travels as 0.
// A static_cast to an integer would give 1 for value_0, so conversions have to go through the
// table.
inline constexpr auto userRecordingTable = platform::makeEnumTable<UserRecording, std::int64_t>(
    "UserRecording", {
                         {UserRecording::swaggerGeneratedUnknown, std::nullopt, "swaggerGeneratedUnknown"},
                         {UserRecording::value_0, 0, "value_0"},
                         {UserRecording::value_1, 1, "value_1"},
                         {UserRecording::value_2, 2, "value_2"},
                     });
constexpr const auto& enumTableOf(UserRecording) { return userRecordingTable; }

enum class PushS112RedirectCommandRequestFunction { swaggerGeneratedUnknown, opencard, createcard };

// The wire text has capitals that the log name lacks. Writing gives "OpenCard" exactly, while
// reading also accepts "opencard" or "OPENCARD".
inline constexpr auto pushS112RedirectCommandRequestFunctionTable =
    platform::makeEnumTable<PushS112RedirectCommandRequestFunction, std::string_view>(
        "PushS112RedirectCommandRequestFunction",
        {
            {PushS112RedirectCommandRequestFunction::swaggerGeneratedUnknown, std::nullopt, "swaggerGeneratedUnknown"},
            {PushS112RedirectCommandRequestFunction::opencard, "OpenCard", "opencard"},
            {PushS112RedirectCommandRequestFunction::createcard, "CreateCard", "createcard"},
        });
constexpr const auto& enumTableOf(PushS112RedirectCommandRequestFunction) { return pushS112RedirectCommandRequestFunctionTable; }

// The four query enumerations are only ever written, by the request builders.

enum class UserIdCallHistoryGetDirection { swaggerGeneratedUnknown, value_0, value_1, value_2, value_3 };

// These digits are texts, unlike the integers of UserRecording, though the same offset applies:
// value_3 is enumerator 4 and its wire text is "3".
inline constexpr auto userIdCallHistoryGetDirectionTable =
    platform::makeEnumTable<UserIdCallHistoryGetDirection, std::string_view>(
        "UserIdCallHistoryGetDirection",
        {
            {UserIdCallHistoryGetDirection::swaggerGeneratedUnknown, std::nullopt, "swaggerGeneratedUnknown"},
            {UserIdCallHistoryGetDirection::value_0, "0", "value_0"},
            {UserIdCallHistoryGetDirection::value_1, "1", "value_1"},
            {UserIdCallHistoryGetDirection::value_2, "2", "value_2"},
            {UserIdCallHistoryGetDirection::value_3, "3", "value_3"},
        });
constexpr const auto& enumTableOf(UserIdCallHistoryGetDirection) { return userIdCallHistoryGetDirectionTable; }

enum class UserIdCallHistoryGetStatus { swaggerGeneratedUnknown, all, success, fail, voicemail };

// all is an explicit choice with the wire text "all", whereas swaggerGeneratedUnknown has no text
// to send, so the two are not interchangeable when a query is built.
inline constexpr auto userIdCallHistoryGetStatusTable =
    platform::makeEnumTable<UserIdCallHistoryGetStatus, std::string_view>(
        "UserIdCallHistoryGetStatus",
        {
            {UserIdCallHistoryGetStatus::swaggerGeneratedUnknown, std::nullopt, "swaggerGeneratedUnknown"},
            {UserIdCallHistoryGetStatus::all, "all", "all"},
            {UserIdCallHistoryGetStatus::success, "success", "success"},
            {UserIdCallHistoryGetStatus::fail, "fail", "fail"},
            {UserIdCallHistoryGetStatus::voicemail, "voicemail", "voicemail"},
        });
constexpr const auto& enumTableOf(UserIdCallHistoryGetStatus) { return userIdCallHistoryGetStatusTable; }

enum class UserIdCallHistoryCallIdRecordGetFormat { swaggerGeneratedUnknown, json, binary };

// The wire text and the log name coincide here but remain separate columns: a change to the last
// one affects logs, a change to the middle one affects requests.
inline constexpr auto userIdCallHistoryCallIdRecordGetFormatTable =
    platform::makeEnumTable<UserIdCallHistoryCallIdRecordGetFormat, std::string_view>(
        "UserIdCallHistoryCallIdRecordGetFormat",
        {
            {UserIdCallHistoryCallIdRecordGetFormat::swaggerGeneratedUnknown, std::nullopt, "swaggerGeneratedUnknown"},
            {UserIdCallHistoryCallIdRecordGetFormat::json, "json", "json"},
            {UserIdCallHistoryCallIdRecordGetFormat::binary, "binary", "binary"},
        });
constexpr const auto& enumTableOf(UserIdCallHistoryCallIdRecordGetFormat) { return userIdCallHistoryCallIdRecordGetFormatTable; }

enum class DomainToolsIframeUrlGetTool {
    swaggerGeneratedUnknown, callMe, universalApi, crmCloud, aicall, deviceConfig, numManagement, speechAnalytics,
    userWebCab,
};

// Underscores follow the capitals of the enumerator, as in crmCloud and "crm_cloud". aicall has no
// capital, so its wire text is the single word "aicall".
inline constexpr auto domainToolsIframeUrlGetToolTable =
    platform::makeEnumTable<DomainToolsIframeUrlGetTool, std::string_view>(
        "DomainToolsIframeUrlGetTool",
        {
            {DomainToolsIframeUrlGetTool::swaggerGeneratedUnknown, std::nullopt, "swaggerGeneratedUnknown"},
            {DomainToolsIframeUrlGetTool::callMe, "call_me", "callMe"},
            {DomainToolsIframeUrlGetTool::universalApi, "universal_api", "universalApi"},
            {DomainToolsIframeUrlGetTool::crmCloud, "crm_cloud", "crmCloud"},
            {DomainToolsIframeUrlGetTool::aicall, "aicall", "aicall"},
            {DomainToolsIframeUrlGetTool::deviceConfig, "device_config", "deviceConfig"},
            {DomainToolsIframeUrlGetTool::numManagement, "num_management", "numManagement"},
            {DomainToolsIframeUrlGetTool::speechAnalytics, "speech_analytics", "speechAnalytics"},
            {DomainToolsIframeUrlGetTool::userWebCab, "user_web_cab", "userWebCab"},
        });
constexpr const auto& enumTableOf(DomainToolsIframeUrlGetTool) { return domainToolsIframeUrlGetToolTable; }

// Writers give the wire value, or null for a value that has none.
Json numberTypeToJson(NumberType value);
Json mediaTypeToJson(MediaType value);
Json domainSettingsTdosDefenceToJson(DomainSettingsTdosDefence value);
// Gives null for busy and away as well as for swaggerGeneratedUnknown.
Json userStateToJson(UserState value);
Json addressGroupOwnerTypeToJson(AddressGroupOwnerType value);
Json userSendTypeToJson(UserSendType value);
// Gives a JSON integer, so value_2 becomes 2 and not "2".
Json userRecordingToJson(UserRecording value);
Json pushS112RedirectCommandRequestFunctionToJson(PushS112RedirectCommandRequestFunction value);

// Text wire values match without regard to letter case; anything else, null
// and non-strings included, is swaggerGeneratedUnknown.
NumberType numberTypeFromJson(const Json& json);
MediaType mediaTypeFromJson(const Json& json);
DomainSettingsTdosDefence domainSettingsTdosDefenceFromJson(const Json& json);
// Cannot yield busy or away, since they have no wire value to match.
UserState userStateFromJson(const Json& json);
UserSendType userSendTypeFromJson(const Json& json);
// The PBX never sends this one; the reader serves peers that receive the command.
PushS112RedirectCommandRequestFunction pushS112RedirectCommandRequestFunctionFromJson(const Json& json);
// As above, except that anything that is not a string (null too) is usergroup.
AddressGroupOwnerType addressGroupOwnerTypeFromJson(const Json& json);
// Only a JSON integer equal to a wire value matches: "1" and 1.0 do not.
UserRecording userRecordingFromJson(const Json& json);

// Log text forms, for example "NumberType.mobile".
std::string toString(NumberType value);
// The part after the dot is the table's log name, so _iF gives "MediaType.$iF".
std::string toString(MediaType value);
std::string toString(DomainSettingsTdosDefence value);
std::string toString(UserState value);
std::string toString(AddressGroupOwnerType value);
std::string toString(UserSendType value);
std::string toString(UserRecording value);
std::string toString(PushS112RedirectCommandRequestFunction value);
// Log text is not query text: value_0 gives "UserIdCallHistoryGetDirection.value_0", while its
// wire value is "0".
std::string toString(UserIdCallHistoryGetDirection value);
std::string toString(UserIdCallHistoryGetStatus value);
std::string toString(UserIdCallHistoryCallIdRecordGetFormat value);
std::string toString(DomainToolsIframeUrlGetTool value);

}  // namespace nimbo
