/*
 * Checks the call records through what others see of them: JSON text, text form, equality and the
 * errors raised on reading. Records are built with designated initializers, so fields left out
 * show their defaults, and are then compared with literal text or read back and compared as
 * records. Refusals run from tables of input and exact message, which makes the wording part of
 * the contract. The tests share no state.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/core/models/call_records.h"
#include "app/core/models/contact_records.h"
#include "app/core/models/record_forms.h"

using namespace corvala;
using Json = nlohmann::ordered_json;
using telvox::PjsipInvState;
using telvox::PjsipStatusCode;

namespace {

TEST(CallState, NewCallIsDisconnectedWithoutCodeAndWritesEveryKeyInOrder) {
    const CallState state{.callId = 3};
    // Comparing the dumped text instead of the tree also pins the key order, and shows that unset
    // optionals such as sessionId and greeting are written as null, not left out.
    EXPECT_EQ(state.toJson().dump(),
              R"({"callId":3,"callType":"out","talkTime":0,"sessionId":null,"muted":false,"soundOff":false,)"
              R"("isTransferring":false,"hold":false,"isVideo":false,"earlyStarted":false,)"
              R"("state":"pjsipInvStateDisconnected","code":"pjsipScNull","isRecording":false,"isAcd":false,)"
              R"("groupAcdId":0,"afterCallTime":0,"autoBreakTime":0,"greeting":null})");
}

TEST(CallState, CopyWithMutedKeepsEveryOtherFieldAndSoundOffAndVideoStayFalse) {
    CallState original{.callId = 5, .callType = CallType::inc, .talkTime = 42, .sessionId = "s-1", .hold = true,
                       .state = PjsipInvState::pjsipInvStateConfirmed, .code = PjsipStatusCode::pjsipScOk,
                       .isAcd = true, .groupAcdId = 12, .greeting = "Hello"};
    CallState copy = original;
    copy.muted = true;

    EXPECT_NE(copy, original);
    // Undoing the single change must restore equality; otherwise the copy would have differed in
    // more than muted.
    copy.muted = false;
    EXPECT_EQ(copy, original);

    copy.muted = true;
    const Json json = copy.toJson();
    EXPECT_EQ(json["muted"], true);
    // soundOff is a field of its own: muting the call must not show up there.
    EXPECT_EQ(json["soundOff"], false);
    EXPECT_EQ(json["isVideo"], false);
    EXPECT_EQ(json["state"], "pjsipInvStateConfirmed");
    EXPECT_EQ(json["code"], "pjsipScOk");
    EXPECT_EQ(json["sessionId"], "s-1");
    EXPECT_EQ(json["greeting"], "Hello");
}

TEST(CallState, TextFormNamesEveryFieldWithEnumerationsAndNulls) {
    const CallState state{.callId = 1, .greeting = "Hi"};
    // Enumerations carry their type here, CallType.out, where the JSON has plain "out". Texts
    // stand without quotes, so a greeting Hi and an unset sessionId both appear as bare words.
    EXPECT_EQ(state.toString(),
              "CallState(callId: 1, callType: CallType.out, talkTime: 0, sessionId: null, muted: false, "
              "soundOff: false, isTransferring: false, hold: false, isVideo: false, earlyStarted: false, "
              "state: PjsipInvState.pjsipInvStateDisconnected, code: PjsipStatusCode.pjsipScNull, "
              "isRecording: false, isAcd: false, groupAcdId: 0, afterCallTime: 0, autoBreakTime: 0, "
              "greeting: Hi)");
}

TEST(CallNumber, JsonRoundTripAndTextForm) {
    const CallNumber number{.type = CallNumberType::pin, .number = "500"};
    EXPECT_EQ(number.toJson().dump(), R"({"type":"pin","number":"500"})");
    EXPECT_EQ(CallNumber::fromJson(number.toJson()), number);
    // A number of unknown origin is filed under sip, with its text kept as given.
    EXPECT_EQ(CallNumber::unknown("101").toString(), "CallNumber(type: CallNumberType.sip, number: 101)");
}

TEST(CallNumber, ReaderRefusesWhatIsNotACallNumber) {
    // A message names the record, the key and the problem. The type has to be the bare name:
    // "CallNumberType.sip", the spelling of the text form, is refused just like "fax". An absent
    // key and a null are told apart, and an input that is not an object has no key to name.
    const struct {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"type":"fax","number":"1"})", R"(CallNumber: "type" must be a CallNumberType name)"},
        {R"({"type":"CallNumberType.sip","number":"1"})", R"(CallNumber: "type" must be a CallNumberType name)"},
        {R"({"number":"1"})", R"(CallNumber: "type" is missing)"},
        {R"({"type":null,"number":"1"})", R"(CallNumber: "type" must not be null)"},
        {R"({"type":"sip","number":101})", R"(CallNumber: "number" must be a text)"},
        {R"({"type":"sip"})", R"(CallNumber: "number" is missing)"},
        {R"(["sip","1"])", "CallNumber: must be a JSON object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            CallNumber::fromJson(Json::parse(c.json));
            // Reached when the reader did not throw. ADD_FAILURE marks the test as failed but lets
            // the loop go on to the other cases.
            ADD_FAILURE() << "accepted";
        } catch (const RecordJsonError& error) {
            // Both sides are C strings, so EXPECT_EQ would compare the pointers; EXPECT_STREQ
            // compares the characters.
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST(CallMediaState, WritesAbsentStreamsAsNull) {
    // video, videoWindowId and capDev are left unset on purpose. The missing stream must appear as
    // null, while the two unset numbers come out as -1, which keeps them apart from a real index
    // such as the 0 given here.
    const CallMediaState media{
        .audio = CallMedia{.index = 0,
                           .type = telvox::PjmediaType::pjmediaTypeAudio,
                           .dir = telvox::PjmediaDir::pjmediaDirEncodingDecoding,
                           .status = telvox::PjsuaCallMediaStatus::pjsuaCallMediaActive,
                           .audioConfSlot = 2},
        .callId = 4};
    EXPECT_EQ(media.toJson().dump(),
              R"({"audio":{"index":0,"type":"pjmediaTypeAudio","dir":"pjmediaDirEncodingDecoding",)"
              R"("status":"pjsuaCallMediaActive","audioConfSlot":2,"videoWindowId":-1,"capDev":-1},)"
              R"("video":null,"callId":4})");
    EXPECT_EQ(media.toString(),
              "CallMediaState(audio: CallMedia(index: 0, type: PjmediaType.pjmediaTypeAudio, "
              "dir: PjmediaDir.pjmediaDirEncodingDecoding, status: PjsuaCallMediaStatus.pjsuaCallMediaActive, "
              "audioConfSlot: 2, videoWindowId: -1, capDev: -1), video: null, callId: 4)");
}

}  // namespace

namespace {

TEST(CallDetails, UnknownDetailsOfACallNobodyDescribedYet) {
    const CallDetails details = CallDetails::unknown();
    EXPECT_EQ(details.number, (CallNumber{.type = CallNumberType::sip, .number = "???"}));
    EXPECT_EQ(details.contact.id, -1);
    EXPECT_EQ(details.contact.contactType, ContactType::unknown);
    EXPECT_EQ(details.contact.displayName, "???");
    EXPECT_EQ(details.contact.domainName, "???");
    // The disjunction is false only when all three flags are, so one check covers them.
    EXPECT_FALSE(details.forCurrentCampaign || details.forTransfer || details.fromCard);
    EXPECT_EQ(details, CallDetails::unknown());
    EXPECT_NE(CallDetails::unknown("101", "acme.example"), CallDetails::unknown());
    // A number that is given doubles as the display name, since nothing better is known about the
    // contact.
    EXPECT_EQ(CallDetails::unknown("101", "acme.example").contact.displayName, "101");
}

// The equality of the details rests on that of the contact, which passes over the display name: id
// 7 in the personal list stays the same contact as Anna or as Anna Petrova. Comparing two details
// therefore cannot reveal a renamed contact. The flags of the call itself do count, as fromCard
// shows.
TEST(CallDetails, EqualWhenContactsShareIdAndListWhateverTheirNames) {
    CallDetails a = CallDetails::unknown("101");
    a.contact = {.id = 7, .contactType = ContactType::personal, .displayName = "Anna", .domainName = "d"};
    CallDetails b = a;
    b.contact.displayName = "Anna Petrova";
    EXPECT_EQ(a, b);
    b.fromCard = true;
    EXPECT_NE(a, b);
}

TEST(CallDetails, GroupIsCalledByItsPinAndAGroupWithoutPinGetsAnEmptyNumber) {
    ContactGroup group{.id = 4, .displayName = "Sales", .contactType = ContactType::group,
                       .domainName = "acme.example", .groupPin = 500};
    const CallDetails withPin = CallDetails::group(group);
    // The numeric pin 500 turns into the text "500", with the number type pin.
    EXPECT_EQ(withPin.number, (CallNumber{.type = CallNumberType::pin, .number = "500"}));
    EXPECT_EQ(withPin.contact.id, 4);
    EXPECT_EQ(withPin.contact.contactType, ContactType::group);
    EXPECT_EQ(withPin.contact.displayName, "Sales");
    EXPECT_EQ(withPin.contact.domainName, "acme.example");
    EXPECT_FALSE(withPin.contact.isOperator);

    group.groupPin.reset();
    // A group without a pin still yields details of type pin, so whoever uses them must be ready
    // for an empty number.
    EXPECT_EQ(CallDetails::group(group).number, (CallNumber{.type = CallNumberType::pin, .number = ""}));
}

TEST(CallDetails, JsonRoundTripFlagsDefaultToFalseAndBadNumbersFail) {
    CallDetails details = CallDetails::unknown("101", "acme.example");
    details.forTransfer = true;
    details.missingACDCallGroupId = 12;
    details.communicationId = "c-9";
    const Json json = details.toJson();
    const CallDetails read = CallDetails::fromJson(json);
    EXPECT_EQ(read, details);
    // Equality alone would miss a lost display name, because contacts compare without it, so the
    // written trees are compared as well.
    EXPECT_EQ(read.toJson(), json);

    Json bare = json;
    bare.erase("forCurrentCampaign");
    bare.erase("forTransfer");
    // The flags are left out in two ways, two keys erased and this one set to null; both must read
    // as false.
    bare["fromCard"] = nullptr;
    bare.erase("missingACDCallGroupId");
    bare.erase("communicationId");
    const CallDetails defaults = CallDetails::fromJson(bare);
    EXPECT_FALSE(defaults.forCurrentCampaign || defaults.forTransfer || defaults.fromCard);
    EXPECT_EQ(defaults.missingACDCallGroupId, std::nullopt);

    // An error inside a nested record is reported by the outer one with a dotted path: the "type"
    // that CallNumber itself would name becomes "number.type" under CallDetails. A flag must be a
    // real bool, so 1 is refused, and the text "12" does not pass for an integer.
    const struct {
        const char* key;
        Json value;
        const char* message;
    } failures[] = {
        {"number", Json::parse(R"({"type":"landline","number":"1"})"),
         R"(CallDetails: "number.type" must be a CallNumberType name)"},
        {"number", Json("101"), R"(CallDetails: "number" must be an object)"},
        {"contact", Json(nullptr), R"(CallDetails: "contact" must not be null)"},
        {"forTransfer", Json(1), R"(CallDetails: "forTransfer" must be a bool)"},
        {"missingACDCallGroupId", Json("12"), R"(CallDetails: "missingACDCallGroupId" must be an integer)"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.key);
        // Each case starts from a new copy of the valid tree, so the replaced key is its only
        // fault.
        Json broken = json;
        broken[f.key] = f.value;
        try {
            CallDetails::fromJson(broken);
            ADD_FAILURE() << "accepted";
        } catch (const RecordJsonError& error) {
            EXPECT_STREQ(error.what(), f.message);
        }
    }
}

}  // namespace
