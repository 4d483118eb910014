#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "nimbo_api/auth_records.h"
#include "nimbo_api/call_history_records.h"
#include "nimbo_api/directory_records.h"
#include "nimbo_api/domain_settings.h"
#include "nimbo_api/errors.h"
#include "nimbo_api/operator_records.h"
#include "nimbo_api/user_settings.h"

using namespace nimbo;

namespace {

using Reader = std::function<void(const Json&)>;

template <class Record>
Reader reader() {
    return [](const Json& json) { (void)Record::fromJson(json); };
}

struct BadReply {
    std::string name;
    Reader read;
    std::string json;
    std::string path;      // where the error points
    std::string expected;  // the JSON type that was expected there
};

void PrintTo(const BadReply& reply, std::ostream* os) { *os << reply.name; }

class BadReplies : public testing::TestWithParam<BadReply> {};

TEST_P(BadReplies, FailTheWholeReplyWithATypeError) {
    const BadReply& reply = GetParam();
    try {
        reply.read(Json::parse(reply.json));
        FAIL() << "read without error";
    } catch (const JsonTypeError& error) {
        EXPECT_EQ(error.path(), reply.path) << error.what();
        EXPECT_EQ(error.expected(), reply.expected) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    WrongKinds, BadReplies,
    testing::Values(
        BadReply{"NotAnObject", reader<AuthData>(), R"([])", "", "an object"},
        BadReply{"TextForNumber", reader<AuthData>(), R"({"user_id": "42"})", "user_id", "a number"},
        BadReply{"NumberForText", reader<AuthData>(), R"({"token": 5})", "token", "a string"},
        BadReply{"NumberForFlag", reader<User>(), R"({"isRoot": 1})", "isRoot", "a boolean"},
        BadReply{"FlagForInteger", reader<User>(), R"({"isSupervisor": true})", "isSupervisor", "an integer"},
        BadReply{"FractionForInteger", reader<Errors>(), R"({"response": 1.5})", "response", "an integer"},
        BadReply{"WholeFloatForInteger", reader<ContactUsersGroup>(), R"({"id": 3.0})", "id", "an integer"},
        BadReply{"ExponentForInteger", reader<Calltheme>(), R"({"id": 1e2})", "id", "an integer"},
        BadReply{"IntegerBeyond64Bits", reader<Calltheme>(), R"({"id": 9223372036854775808})", "id", "an integer"},
        BadReply{"NestedFloatForInteger", reader<CallHistoryResultSet>(),
                 R"({"totalCount": 1, "data": [{"abonent": {}, "isRead": 3.0}]})", "data[0].isRead", "an integer"},
        BadReply{"NumberForDateTime", reader<CallHistory>(), R"({"abonent": {}, "dateTime": 20240305})", "dateTime",
                 "a string"},
        BadReply{"ObjectForList", reader<DomainSettings>(), R"({"widgets": {}})", "widgets", "an array"},
        BadReply{"TextForRecord", reader<DomainSettings>(), R"({"counters": "many"})", "counters", "an object"},
        BadReply{"ArrayForRecord", reader<DomainSettings>(), R"({"onHoldMusic": []})", "onHoldMusic", "an object"},
        BadReply{"TextForS112", reader<DomainSettings>(), R"({"s112": "on"})", "s112", "an object"},
        BadReply{"NumberInS112", reader<DomainSettings>(), R"({"s112": {"rabbitUrl": 5}})", "s112.rabbitUrl",
                 "a string"},
        BadReply{"NumberInFeatures", reader<DomainSettings>(), R"({"features": [1]})", "features[0]", "an object"},
        BadReply{"NumberInNumbers", reader<ContactUsersGroup>(), R"({"users": [{"id": 1, "numbers": ["1", 2]}]})",
                 "users[0].numbers[1]", "a string"},
        BadReply{"NumberForMessage", reader<Errors>(), R"({"message": 3})", "message", "a string"}));

INSTANTIATE_TEST_SUITE_P(
    NullElements, BadReplies,
    testing::Values(
        BadReply{"InPages", reader<CallHistoryResultSet>(), R"({"totalCount": 1, "data": [null]})", "data[0]",
                 "an object"},
        BadReply{"InWidgets", reader<DomainSettings>(), R"({"widgets": [null]})", "widgets[0]", "an object"},
        BadReply{"InContacts", reader<AddressGroup>(), R"({"id": 1, "contacts": [null]})", "contacts[0]",
                 "an object"},
        BadReply{"InNumbers", reader<AddressGroup>(),
                 R"({"id": 1, "contacts": [{"groupId": 1, "pin": 1, "numbers": [null]}]})", "contacts[0].numbers[0]",
                 "an object"},
        BadReply{"InTexts", reader<ContactUsersGroup>(), R"({"users": [{"id": 1, "numbers": [null]}]})",
                 "users[0].numbers[0]", "a string"},
        BadReply{"InFuncgroups", reader<User>(), R"({"funcgroups": [null]})", "funcgroups[0]", "an object"}));

INSTANTIATE_TEST_SUITE_P(
    MissingRequiredValues, BadReplies,
    testing::Values(
        BadReply{"GroupId", reader<AddressGroup>(), R"({"name": "g"})", "id", "a number"},
        BadReply{"BookGroupId", reader<AddressGroup>(), R"({"id": 1, "contacts": [{"pin": 1}]})",
                 "contacts[0].groupId", "a number"},
        BadReply{"BookPin", reader<AddressGroup>(), R"({"id": 1, "contacts": [{"groupId": 1}]})", "contacts[0].pin",
                 "a value"},
        BadReply{"BookNullPin", reader<AddressGroup>(), R"({"id": 1, "contacts": [{"groupId": 1, "pin": null}]})",
                 "contacts[0].pin", "a value"},
        BadReply{"NumberId", reader<AddressNumber>(), R"({"number": "101"})", "id", "a number"},
        BadReply{"UserId", reader<ContactUsersGroup>(), R"({"users": [{"name": "dave"}]})", "users[0].id",
                 "a number"},
        BadReply{"TotalCount", reader<CallHistoryResultSet>(), R"({"data": []})", "totalCount", "a number"},
        BadReply{"Abonent", reader<CallHistory>(), R"({"id": "c-1"})", "abonent", "an object"},
        BadReply{"NullAbonent", reader<CallHistory>(), R"({"abonent": null})", "abonent", "an object"},
        BadReply{"WidgetSettings", reader<DomainSettings>(), R"({"widgets": [{"name": "w"}]})",
                 "widgets[0].settings", "a value"},
        BadReply{"FuncgroupUserId", reader<User>(), R"({"funcgroups": [{"id": 1, "userId": null, "groupId": 2}]})",
                 "funcgroups[0].userId", "a number"}));

TEST(TypeErrorText, NamesRecordKeyAndTypeButNeverTheValue) {
    try {
        (void)AuthData::fromJson(Json::parse(R"({"token": 987654321})"));
        FAIL();
    } catch (const JsonTypeError& error) {
        EXPECT_STREQ(error.what(), R"(AuthData: expected a string at "token", found an integer)");
    }
    try {
        (void)CallHistoryResultSet::fromJson(Json::parse(R"({"totalCount": 1, "data": [{"abonent": null}]})"));
        FAIL();
    } catch (const JsonTypeError& error) {
        EXPECT_STREQ(error.what(), R"(CallHistoryResultSet: expected an object at "data[0].abonent", found null)");
    }
    try {
        (void)DomainSettings::fromJson(Json::parse(R"({"widgets": [{"name": "secret-widget"}]})"));
        FAIL();
    } catch (const JsonTypeError& error) {
        EXPECT_STREQ(error.what(), R"(DomainSettings: expected a value at "widgets[0].settings", found no value)");
    }
}

}  // namespace
