#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "nimbo_api/enums.h"

using namespace nimbo;

namespace {

struct EnumCase {
    std::string name;
    std::function<std::string(const Json&)> read;  // the reader, giving the text form
    std::string json;
    std::string expected;
};

void PrintTo(const EnumCase& c, std::ostream* os) { *os << c.name; }

template <class E>
std::function<std::string(const Json&)> reading(E (*fromJson)(const Json&)) {
    return [fromJson](const Json& json) { return toString(fromJson(json)); };
}

class EnumReaders : public testing::TestWithParam<EnumCase> {};

TEST_P(EnumReaders, ReadByTheirRule) {
    EXPECT_EQ(GetParam().read(Json::parse(GetParam().json)), GetParam().expected);
}

// Rule A: text wire values in any letter case; everything else is unknown.
INSTANTIATE_TEST_SUITE_P(
    RuleA, EnumReaders,
    testing::Values(
        EnumCase{"OnlineLower", reading(userStateFromJson), R"("online")", "UserState.online"},
        EnumCase{"OnlineMixed", reading(userStateFromJson), R"("oNLiNe")", "UserState.online"},
        EnumCase{"OfflineUpper", reading(userStateFromJson), R"("OFFLINE")", "UserState.offline"},
        EnumCase{"OpTalking", reading(userStateFromJson), R"("op_talking")", "UserState.opTalking"},
        EnumCase{"BusyIsNoWireValue", reading(userStateFromJson), R"("busy")", "UserState.swaggerGeneratedUnknown"},
        EnumCase{"AwayIsNoWireValue", reading(userStateFromJson), R"("away")", "UserState.swaggerGeneratedUnknown"},
        EnumCase{"StateNumber", reading(userStateFromJson), "1", "UserState.swaggerGeneratedUnknown"},
        EnumCase{"StateNull", reading(userStateFromJson), "null", "UserState.swaggerGeneratedUnknown"},
        EnumCase{"StateObject", reading(userStateFromJson), R"({"state": "Online"})",
                 "UserState.swaggerGeneratedUnknown"},
        EnumCase{"Mobile", reading(numberTypeFromJson), R"("MOBILE")", "NumberType.mobile"},
        EnumCase{"Fax", reading(numberTypeFromJson), R"("fax")", "NumberType.swaggerGeneratedUnknown"},
        EnumCase{"EmptyText", reading(numberTypeFromJson), R"("")", "NumberType.swaggerGeneratedUnknown"},
        EnumCase{"MediaIf", reading(mediaTypeFromJson), R"("I_F")", "MediaType.$iF"},
        EnumCase{"MediaPsh", reading(mediaTypeFromJson), R"("i_psh")", "MediaType.iPsh"},
        EnumCase{"TdosOnAlert", reading(domainSettingsTdosDefenceFromJson), R"("On_Alert")",
                 "DomainSettingsTdosDefence.onAlert"},
        EnumCase{"SendNo", reading(userSendTypeFromJson), R"("no")", "UserSendType.no"},
        EnumCase{"SendBool", reading(userSendTypeFromJson), "false", "UserSendType.swaggerGeneratedUnknown"}));

// Rule B: anything that is not a string is usergroup.
INSTANTIATE_TEST_SUITE_P(
    RuleB, EnumReaders,
    testing::Values(
        EnumCase{"Null", reading(addressGroupOwnerTypeFromJson), "null", "AddressGroupOwnerType.usergroup"},
        EnumCase{"Number", reading(addressGroupOwnerTypeFromJson), "2", "AddressGroupOwnerType.usergroup"},
        EnumCase{"Capitals", reading(addressGroupOwnerTypeFromJson), R"("DOMAINGROUP")",
                 "AddressGroupOwnerType.domaingroup"},
        EnumCase{"UnknownText", reading(addressGroupOwnerTypeFromJson), R"("company")",
                 "AddressGroupOwnerType.swaggerGeneratedUnknown"}));

// Rule C: only a JSON integer equal to a wire value.
INSTANTIATE_TEST_SUITE_P(
    RuleC, EnumReaders,
    testing::Values(EnumCase{"One", reading(userRecordingFromJson), "1", "UserRecording.value_1"},
                    EnumCase{"Zero", reading(userRecordingFromJson), "0", "UserRecording.value_0"},
                    EnumCase{"TextOne", reading(userRecordingFromJson), R"("1")",
                             "UserRecording.swaggerGeneratedUnknown"},
                    EnumCase{"FloatOne", reading(userRecordingFromJson), "1.0",
                             "UserRecording.swaggerGeneratedUnknown"},
                    EnumCase{"OtherInteger", reading(userRecordingFromJson), "3",
                             "UserRecording.swaggerGeneratedUnknown"},
                    EnumCase{"Negative", reading(userRecordingFromJson), "-1",
                             "UserRecording.swaggerGeneratedUnknown"},
                    EnumCase{"Null", reading(userRecordingFromJson), "null",
                             "UserRecording.swaggerGeneratedUnknown"}));

// Every value with a wire value reads back from what its writer emits.
template <class Table, class Writer, class Reader>
void expectRoundTrips(const Table& table, Writer write, Reader read) {
    for (const auto& entry : table.entries()) {
        const Json written = write(entry.value);
        if (entry.wire) {
            EXPECT_EQ(read(written), entry.value) << table.text(entry.value);
        } else {
            EXPECT_TRUE(written.is_null()) << table.text(entry.value);
        }
    }
}

TEST(EnumWriters, EveryReadEnumerationRoundTrips) {
    expectRoundTrips(numberTypeTable, numberTypeToJson, numberTypeFromJson);
    expectRoundTrips(mediaTypeTable, mediaTypeToJson, mediaTypeFromJson);
    expectRoundTrips(domainSettingsTdosDefenceTable, domainSettingsTdosDefenceToJson,
                     domainSettingsTdosDefenceFromJson);
    expectRoundTrips(userStateTable, userStateToJson, userStateFromJson);
    expectRoundTrips(userSendTypeTable, userSendTypeToJson, userSendTypeFromJson);
    expectRoundTrips(userRecordingTable, userRecordingToJson, userRecordingFromJson);
    expectRoundTrips(pushS112RedirectCommandRequestFunctionTable, pushS112RedirectCommandRequestFunctionToJson,
                     pushS112RedirectCommandRequestFunctionFromJson);
    // The one value without a wire value is written as null and reads back as usergroup.
    for (auto value : {AddressGroupOwnerType::domaingroup, AddressGroupOwnerType::usergroup}) {
        EXPECT_EQ(addressGroupOwnerTypeFromJson(addressGroupOwnerTypeToJson(value)), value);
    }
}

TEST(EnumWriters, WriteWireValues) {
    EXPECT_EQ(userStateToJson(UserState::online).dump(), R"("Online")");
    EXPECT_EQ(userStateToJson(UserState::busy).dump(), "null");
    EXPECT_EQ(userRecordingToJson(UserRecording::value_2).dump(), "2");
    EXPECT_EQ(mediaTypeToJson(MediaType::_iF).dump(), R"("i_f")");
    EXPECT_EQ(pushS112RedirectCommandRequestFunctionToJson(PushS112RedirectCommandRequestFunction::createcard).dump(),
              R"("CreateCard")");
    EXPECT_EQ(userIdCallHistoryGetDirectionTable.toWire(UserIdCallHistoryGetDirection::value_3), "3");
    EXPECT_FALSE(userIdCallHistoryGetDirectionTable.toWire(UserIdCallHistoryGetDirection::swaggerGeneratedUnknown));
    EXPECT_EQ(domainToolsIframeUrlGetToolTable.toWire(DomainToolsIframeUrlGetTool::userWebCab), "user_web_cab");
}

TEST(EnumOrder, PresenceStatesWithoutWireValueFollowOpOutbound) {
    // The presence decoration indexes by declaration order.
    EXPECT_EQ(static_cast<int>(UserState::opOutbound), 8);
    EXPECT_EQ(static_cast<int>(UserState::busy), 9);
    EXPECT_EQ(static_cast<int>(UserState::away), 10);
    EXPECT_EQ(static_cast<int>(UserState::offline), 11);
}

}  // namespace
