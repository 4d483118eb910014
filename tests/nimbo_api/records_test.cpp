/*
 * Reads sample replies and short JSON literals into the API's records and checks what they hold
 * and what they write. The sample replies share one parameterized test: each case pairs a fixture
 * with a function that reads it, writes it, reads the result again and hands back the written
 * JSON, which is then compared with the sample as text. The remaining tests pin single values, the
 * defaults for absent keys, the round trips that lose something, and the exact text of request
 * bodies and of masked output. No state passes between tests, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fixture.h"
#include "nimbo_api/auth_records.h"
#include "nimbo_api/call_history_records.h"
#include "nimbo_api/directory_records.h"
#include "nimbo_api/domain_settings.h"
#include "nimbo_api/operator_records.h"
#include "nimbo_api/user_settings.h"

using namespace nimbo;

namespace {

// Reads a record, checks that its written form reads back equal, and returns
// the written form.
template <class Record>
Json rewrite(const Json& json) {
    // Comparing two readings cannot show a key that both of them ignore. That is why the written
    // form is returned: the caller checks it against the sample.
    const Record record = Record::fromJson(json);
    const Json written = record.toJson();
    // EXPECT and not ASSERT, since ASSERT needs a function returning void; after a mismatch the
    // written form is still returned.
    EXPECT_EQ(Record::fromJson(written), record) << written.dump();
    return written;
}

// A reply that is a list of records (the directories, the call themes).
template <class Record>
Json rewriteList(const Json& json) {
    // Starting from an array makes an empty list come out as [] and not as null.
    Json written = Json::array();
    for (const Json& element : json) {
        written.push_back(rewrite<Record>(element));
    }
    return written;
}

// `rewrite` holds rewrite<Record> or rewriteList<Record>, so the test body needs no knowledge of
// the record's type.
struct SampleReply {
    std::string fixture;
    std::function<Json(const Json&)> rewrite;
};

// googletest finds this by the argument's type and prints the fixture's name for a case instead of
// its raw bytes.
void PrintTo(const SampleReply& reply, std::ostream* os) { *os << reply.fixture; }

class SampleReplies : public testing::TestWithParam<SampleReply> {};

// The samples list every key in field order with whole numbers as the writer
// emits them (3.0 for numbers, 3 for integers), so writing must give them back
// byte for byte.
TEST_P(SampleReplies, ReadAndWriteBackUnchanged) {
    Json sample = fixture(GetParam().fixture);
    const Json written = GetParam().rewrite(sample);
    // The list replies are arrays, on which erasing by key would throw. On an object without the
    // key the erase does nothing.
    if (sample.is_object()) {
        sample.erase("s112");  // read but never written
    }
    // The texts are compared because 3 and 3.0 are equal as JSON values; only the text shows a
    // changed number kind.
    EXPECT_EQ(written.dump(), sample.dump());
}

INSTANTIATE_TEST_SUITE_P(EveryReply, SampleReplies,
                         testing::Values(SampleReply{"auth.json", rewrite<AuthData>},
                                         SampleReply{"domain_settings.json", rewrite<DomainSettings>},
                                         SampleReply{"domain_contacts.json", rewriteList<AddressGroup>},
                                         SampleReply{"domain_user_contacts.json", rewriteList<ContactUsersGroup>},
                                         SampleReply{"call_history.json", rewrite<CallHistoryResultSet>},
                                         SampleReply{"call_record.json", rewrite<FileData>},
                                         SampleReply{"user_settings.json", rewrite<User>},
                                         SampleReply{"s112_result.json", rewrite<Errors>},
                                         SampleReply{"callthemes.json", rewriteList<Calltheme>}));

TEST(SampleValues, SignInReplyKeepsTheUserIdAsANumber) {
    const AuthData auth = AuthData::fromJson(fixture("auth.json"));
    EXPECT_EQ(auth.userId, 42.0);
    EXPECT_EQ(auth.refreshToken, "d2f1c0a8-5b7e-4c1d-9e3a-77f0a1b2c3d4");
    // With only the user id given, the writer still puts out every key: absent flags as false,
    // absent texts as "", but an absent user_type as null. The integer 42 comes back as 42.0.
    EXPECT_EQ(AuthData::fromJson(Json::parse(R"({"user_id": 42})")).toJson().dump(),
              R"({"user_id":42.0,"is_supervisor":false,"is_root":false,"user_type":null,"read_only":false,)"
              R"("captcha_image":"","hash":"","node":"","token":"","refresh_token":""})");
}

TEST(SampleValues, DomainSettingsTakeTheBusAddressesFromS112Only) {
    Json reply = fixture("domain_settings.json");
    // These two values must have no effect; the addresses expected below differ from them, so
    // reading the wrong place would show.
    reply["rabbitUrl"] = "amqp://top-level.test";
    reply["pellixUrl"] = "https://top-level.test";
    const DomainSettings settings = DomainSettings::fromJson(reply);
    EXPECT_EQ(settings.rabbitUrl, "amqps://bus.example.test:5671/nimbo");
    // The outer spaces and the capitals are expected as they stand: the reader must not trim or
    // lower the address.
    EXPECT_EQ(settings.pellixUrl, " HTTPS://Pellix.Example.Test/ ");
    EXPECT_EQ(settings.s112Type, 1);
    EXPECT_EQ(settings.tdosDefence, DomainSettingsTdosDefence::onAlert);
    EXPECT_EQ(settings.onHoldMusic->mediaType, MediaType::dH);

    const Json written = settings.toJson();
    // The count and the first and last key fix the written set and its ends, so a field added to
    // the writer changes this number.
    EXPECT_EQ(written.size(), 39u);
    EXPECT_EQ(written.begin().key(), "id");
    EXPECT_EQ((--written.end()).key(), "s112Url");
    EXPECT_FALSE(written.contains("s112"));
    EXPECT_FALSE(written.contains("rabbitUrl"));
}

TEST(SampleValues, DomainSettingsNeverReadTheirUndescribedFields) {
    const DomainSettings settings = DomainSettings::fromJson(Json::parse(R"({
        "isEmailNotificationEnabled": true,
        "extLines": [[{"line": 1}]],
        "timeZones": [[{"zone": "UTC"}]],
        "domainsPool": {"id": 1, "name": "p", "domains": [[{"d": 1}]]}})"));
    // `written` is const, so operator[] cannot add a missing key: the lines below need each key to
    // be written, with its default in place of the value that was sent.
    const Json written = settings.toJson();
    EXPECT_EQ(written["isEmailNotificationEnabled"], false);
    EXPECT_EQ(written["extLines"].dump(), "[]");
    EXPECT_EQ(written["timeZones"].dump(), "[]");
    EXPECT_EQ(written["domainsPool"]["domains"].dump(), "[]");
}

TEST(SampleValues, EmptyObjectsReadAsDefaults) {
    const DomainSettings settings = DomainSettings::fromJson(Json::object());
    EXPECT_EQ(settings, DomainSettings{});
    // The equality above would hold for whatever the defaults are, so a few are spelled out: an
    // unknown enum value, an absent object and an empty address.
    EXPECT_EQ(settings.tdosDefence, DomainSettingsTdosDefence::swaggerGeneratedUnknown);
    EXPECT_FALSE(settings.counters);
    EXPECT_TRUE(settings.rabbitUrl.empty());
    EXPECT_EQ(AuthData::fromJson(Json::object()), AuthData{});
    EXPECT_EQ(User::fromJson(Json::object()), User{});
    EXPECT_EQ(Errors::fromJson(Json::object()), Errors{});
    EXPECT_EQ(FileData::fromJson(Json::object()), FileData{});
    EXPECT_EQ(ContactUsersGroup::fromJson(Json::object()), ContactUsersGroup{});
    EXPECT_EQ(Calltheme::fromJson(Json::object()).id, 0);  // a built theme has none
}

TEST(SampleValues, DirectoryEntriesKeepPinsAndStates) {
    const Json books = fixture("domain_contacts.json");
    const AddressGroup suppliers = AddressGroup::fromJson(books[0]);
    EXPECT_EQ(suppliers.ownerType, AddressGroupOwnerType::domaingroup);
    // A pin keeps the JSON kind it arrived in: the number 105 stays a number and the text "106"
    // stays text.
    EXPECT_EQ(suppliers.contacts[0].pin, Json(105));
    EXPECT_EQ(suppliers.contacts[1].pin, Json("106"));
    EXPECT_EQ(suppliers.contacts[0].numbers[1].numberType, NumberType::swaggerGeneratedUnknown);

    const ContactUsersGroup support = ContactUsersGroup::fromJson(fixture("domain_user_contacts.json")[0]);
    EXPECT_EQ(support.users[0].state, UserState::opTalking);
    EXPECT_EQ(support.users[1].state, UserState::offline);
    EXPECT_EQ(support.users[0].numbersList[0].contactType, NumberType::office);
    // A missing state reads as unknown and is not taken for offline.
    EXPECT_EQ(ContactUser::fromJson(Json::parse(R"({"id": 1})")).state, UserState::swaggerGeneratedUnknown);
}

TEST(SampleValues, NumbersBuiltByTheAppReadBackEqual) {
    // The whole number -1 is written as -1.0, as a read id would be, so the built record and its
    // second reading agree.
    const AddressNumber built{.id = -1, .number = "+15550111", .numberType = NumberType::office};
    EXPECT_EQ(built.toJson().dump(), R"({"id":-1.0,"number":"+15550111","numberType":"office"})");
    EXPECT_EQ(AddressNumber::fromJson(built.toJson()), built);
}

TEST(SampleValues, CallHistoryRecordsAndParties) {
    const CallHistoryResultSet page = CallHistoryResultSet::fromJson(fixture("call_history.json"));
    // Stops the test here on a wrong size, because the lines below index both elements.
    ASSERT_EQ(page.data.size(), 2u);
    EXPECT_EQ(page.data[0].record->id, "88123");
    EXPECT_EQ(page.data[0].abonent.contactType, 2.0);
    EXPECT_EQ(page.data[0].abonent.contactId, 17.0);
    EXPECT_FALSE(page.data[1].record);
    // A null id leaves the field without a value; it does not become an empty text.
    EXPECT_FALSE(CallHistory_Record::fromJson(Json::parse(R"({"id": null})")).id);

    const CallHistoryResultSet empty = CallHistoryResultSet::fromJson(Json::parse(R"({"totalCount": 0})"));
    EXPECT_TRUE(empty.data.empty());
}

TEST(SampleValues, UserSettingsKeepTheCyrillicKeyAndIntegerRecording) {
    const User user = User::fromJson(fixture("user_settings.json"));
    EXPECT_EQ(user.pin, "101");
    EXPECT_EQ(user.state, UserState::opBreak);
    EXPECT_EQ(user.recording, UserRecording::value_2);
    EXPECT_EQ(user.greeting->mediaType, MediaType::_iF);

    // The bytes D0 A1 are the UTF-8 form of the Cyrillic capital letter that looks like a Latin C.
    // An ordinary literal is needed, as a raw one would leave the escapes unread.
    const User cyrillic = User::fromJson(Json::parse("{\"password\xD0\xA1onfirm\": \"s3cret\"}"));
    EXPECT_EQ(cyrillic.passwordConfirm, "s3cret");
    // The same word spelled with a Latin C is a different key, so the field keeps its default.
    EXPECT_EQ(User::fromJson(Json::parse(R"({"passwordConfirm": "s3cret"})")).passwordConfirm, "");

    // Only a JSON integer is understood here: the text "2" becomes the unknown value, and that is
    // written as null.
    const User textRecording = User::fromJson(Json::parse(R"({"recording": "2"})"));
    EXPECT_EQ(textRecording.recording, UserRecording::swaggerGeneratedUnknown);
    EXPECT_TRUE(textRecording.toJson()["recording"].is_null());
    EXPECT_EQ(User::fromJson(Json::object()).pin, "");
}

// The round trips that do not give the same record back, as the PBX's own clients behave.
TEST(RoundTrip, UnknownOwnerTypeComesBackAsUsergroup) {
    const AddressGroup group = AddressGroup::fromJson(Json::parse(R"({"id": 1, "ownerType": "company"})"));
    // The word "company" is lost at the first reading: unknown is written as null, and the reader
    // takes null for usergroup, so the second reading differs from the first.
    EXPECT_EQ(group.ownerType, AddressGroupOwnerType::swaggerGeneratedUnknown);
    EXPECT_TRUE(group.toJson()["ownerType"].is_null());
    EXPECT_EQ(AddressGroup::fromJson(group.toJson()).ownerType, AddressGroupOwnerType::usergroup);
}

TEST(RoundTrip, DomainSettingsLoseTheS112AddressesButStayEqual) {
    const DomainSettings settings = DomainSettings::fromJson(fixture("domain_settings.json"));
    const DomainSettings again = DomainSettings::fromJson(settings.toJson());
    EXPECT_TRUE(again.rabbitUrl.empty());
    // Equality leaves the two addresses out, which is also what lets these settings pass the check
    // inside rewrite().
    EXPECT_EQ(again, settings);
}

TEST(Writers, RequestBodiesWriteEveryKeyWithNulls) {
    // An unset field must be written as null and a field set to "" as "", so the cases mix both.
    // The enum value createcard also shows that the written spelling, "CreateCard", is not the
    // enumerator's.
    const struct {
        Json written;
        std::string expected;
    } cases[] = {
        {AuthPost_RequestBody{.username = "ada", .password = "pw", .domain = "northwind", .fingerprint = ""}.toJson(),
         R"({"username":"ada","password":"pw","domain":"northwind","captcha":null,"fingerprint":""})"},
        {RefreshTokenRequest{.fingerprint = ""}.toJson(), R"({"refresh_token":null,"fingerprint":""})"},
        {PushS112RedirectCommandRequest{.function = PushS112RedirectCommandRequestFunction::createcard,
                                        .from = "sip:+15550199@northwind.nimbo.test",
                                        .sessionId = "s-81"}
             .toJson(),
         R"({"function":"CreateCard","from":"sip:+15550199@northwind.nimbo.test","sessionId":"s-81",)"
         R"("scId":null,"utu":null,"encoding":null,"netid":null})"},
        {Calltheme{.name = "Complaint", .comment = ""}.toJson(),
         R"({"id":null,"groupId":null,"name":"Complaint","comment":""})"},
        {ConnectionIdRequest{.connectionId = "a84b4c76e66710@pc33"}.toJson(),
         R"({"connectionId":"a84b4c76e66710@pc33"})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.written.dump(), c.expected);
    }
}

TEST(Writers, TextFormsAreCompactJsonWithSecretsMasked) {
    const AuthData auth = AuthData::fromJson(fixture("auth.json"));
    const std::string text = auth.toString();
    // The token and the hash in the fixture must not be empty: find("") succeeds at position 0,
    // and these two checks would fail.
    EXPECT_EQ(text.find(auth.token), std::string::npos);
    EXPECT_EQ(text.find(auth.hash), std::string::npos);
    EXPECT_NE(text.find(R"("token":"***","refresh_token":"***")"), std::string::npos);
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ((AuthPost_RequestBody{.username = "ada", .password = "pw"}.toString()),
              R"({"username":"ada","password":"***","domain":null,"captcha":null,"fingerprint":null})");
    EXPECT_EQ((Errors{.response = 200, .message = "ok"}.toString()),
              R"({"response":200,"message":"ok","errors":null,"data":null})");
    // Text from the app that is not UTF-8 still prints.
    EXPECT_EQ((Calltheme{.id = 1, .name = "bad \xFF byte"}.toString()),
              "{\"id\":1,\"groupId\":null,\"name\":\"bad \xEF\xBF\xBD byte\",\"comment\":\"\"}");
}

}  // namespace
