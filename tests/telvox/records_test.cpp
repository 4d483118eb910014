/*
 * Checks how native records become the binding's own structs: which values are accepted, which
 * make the conversion throw StateError, and in which order the handles are released. A test fills
 * a native record, readAndRelease wraps it in a handle and passes it to a converter, and the
 * result is compared with the expected fields. The fake core's release log shows the order of
 * releases, and each test ends by checking that no handle is left. That log must be reset between
 * records when a test compares it for one record alone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "telvox/errors.h"
#include "telvox/pjproject_binds/account_records.h"
#include "telvox/pjproject_binds/call_records.h"
#include "tests/telvox/binding_fixture.h"

namespace fake = telvox_core::fake;
using namespace telvox;
using namespace telvox;

namespace {

template <typename Record>
telvox_handle nativeRecord(Record record) {
    // The record is taken by value and moved into the handle table, so the handle refers to a copy
    // and the caller can change or reuse its own record afterwards.
    return telvox_core::handles().make<telvox_core::RecordHandle<Record>>(std::move(record));
}

// Reads a record from a handle made for the test and releases that handle,
// as the callback that received it would.
template <typename Read, typename NativeRecord>
auto readAndRelease(Read read, NativeRecord record) {
    const telvox_handle handle = nativeRecord(record);
    // The destructor releases the record after the result has been built, and also when the
    // converter throws. That is why the record's own name comes last in the expected logs for both
    // outcomes.
    struct Release {
        telvox_handle handle;
        ~Release() { telvox_core::handles().release<telvox_core::RecordHandle<NativeRecord>>(handle, "test"); }
    } release{handle};
    return read(handle);
}

// Only the type varies: 1 is read as audio, while 9 is outside the table and is used to make a
// conversion fail. The direction and status stay at values the converter accepts.
telvox_core::CallMediaInfo nativeStream(uint32_t type) {
    telvox_core::CallMediaInfo stream;
    stream.type = type;
    stream.dir = 3;
    stream.status = 1;
    return stream;
}

// A call that converts without error, used as the starting point that other tests spoil one field
// at a time. The local URI is left unset to cover empty text, and provMedia is left empty to cover
// an empty list beside a filled one.
telvox_core::CallInfo nativeCall() {
    telvox_core::CallInfo info;
    info.id = 3;
    info.role = 1;
    info.accId = 0;
    info.state = 5;
    info.remoteUri = "sip:101@pbx.example";
    info.callIdString = "a84b4c76e66710";
    info.setting.audioCount = 1;
    info.setting.mediaDir = {3};
    info.lastStatusCode = 485;
    info.connectDuration = {3, 250};
    // Negative parts must survive the conversion with their sign.
    info.totalDuration = {-1, -5};
    info.media = {nativeStream(1)};
    // Neither 0 nor 1, so a comparison with 1 would read it as false.
    info.remOfferer = 2;
    // The largest unsigned value would turn into -1 if it passed through a signed 32-bit field
    // without being converted back.
    info.remAudioCount = std::numeric_limits<uint32_t>::max();
    return info;
}

// The twelve handles of a CallInfo, in field order; the setting's list and
// the media walk go while the fields are converted.
const std::vector<std::string> kCallInfoHandles = {
    "std_string", "std_string", "std_string", "std_string", "std_string", "CallSetting", "std_string",
    "std_string", "TimeVal",    "ListOf_pjproject_binds_CallMediaInfo", "ListOf_pjproject_binds_CallMediaInfo",
    "TimeVal"};

std::vector<std::string> withoutWalks(const std::vector<std::string>& log) {
    std::vector<std::string> kept;
    for (const auto& entry : log) {
        // The list and stream names are compared whole, so "ListOf_pjproject_binds_CallMediaInfo"
        // stays in the log while "CallMediaInfo" goes. The number of dropped entries depends on
        // how many streams and directions a call has, so one expected list serves calls with one
        // stream and with two.
        if (!entry.ends_with("_iterator") && entry != "ListOf_Int" && entry != "CallMediaInfo") kept.push_back(entry);
    }
    return kept;
}

class Records : public BindingTest {};

TEST_F(Records, ACallInfoIsCopiedWholeAndItsTwelveHandlesReleasedInFieldOrder) {
    onFreshThread([&] {
        initOverFake();
        const auto info = readAndRelease(pjprojectBindsCallinfoFromFfi, nativeCall());
        EXPECT_EQ(info.id, 3);
        EXPECT_EQ(info.role, PjsipRoleE::pjsipRoleUas);
        EXPECT_EQ(info.state, PjsipInvState::pjsipInvStateConfirmed);
        EXPECT_EQ(info.remoteUri, "sip:101@pbx.example");
        EXPECT_EQ(info.localUri, "") << "an empty text is empty, not absent";
        EXPECT_EQ(info.setting.mediaDir, std::vector<int32_t>{3});
        EXPECT_EQ(info.lastStatusCode, PjsipStatusCode::pjsipAcAmbiguous);
        EXPECT_EQ(info.connectDuration, (TimeVal{3, 250}));
        EXPECT_EQ(info.totalDuration, (TimeVal{-1, -5}));
        ASSERT_EQ(info.media.size(), 1u);
        EXPECT_EQ(info.media[0].type, PjmediaType::pjmediaTypeAudio);
        EXPECT_TRUE(info.provMedia.empty());
        EXPECT_TRUE(info.remOfferer) << "a byte of 2 is true";
        EXPECT_EQ(info.remAudioCount, 4294967295u);
        // The twelve field handles come first and the record itself last, because readAndRelease
        // lets go of it only after the converter has returned.
        auto expectedLog = kCallInfoHandles;
        expectedLog.push_back("CallInfo");
        EXPECT_EQ(withoutWalks(fake::releaseLog()), expectedLog);
    });
    expectNoHandleLeftAndNoProblem();
}

TEST_F(Records, AnEnumerationOutsideItsTableFailsTheWholeCallInfoAfterReleasingEverything) {
    struct Case {
        const char* what;
        std::function<void(telvox_core::CallInfo&)> spoil;
        const char* message;
    };
    // Each case spoils one field that is read at a different point: the state, the status code,
    // and the second element of a list whose first element is valid. The release log must still be
    // the same as for a successful conversion.
    const std::vector<Case> cases = {
        {"state", [](auto& info) { info.state = 7; }, "Invalid numeric value 7 for PjsipInvState enum."},
        {"last status code", [](auto& info) { info.lastStatusCode = 199; },
         "Invalid numeric value 199 for PjsipStatusCode enum."},
        {"second stream", [](auto& info) { info.media.push_back(nativeStream(9)); },
         "Invalid numeric value 9 for PjmediaType enum."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case with an empty release log, since the comparison below covers the whole
        // log.
        fake::reset();
        onFreshThread([&] {
            initOverFake();
            auto native = nativeCall();
            c.spoil(native);
            try {
                readAndRelease(pjprojectBindsCallinfoFromFfi, native);
                // Reached only if the converter returns normally. An exception other than
                // StateError is not caught here.
                ADD_FAILURE() << "no error";
            } catch (const StateError& error) {
                EXPECT_STREQ(error.what(), c.message);
            }
            auto expectedLog = kCallInfoHandles;
            expectedLog.push_back("CallInfo");
            EXPECT_EQ(withoutWalks(fake::releaseLog()), expectedLog);
        });
        expectNoHandleLeftAndNoProblem();
    }
}

// A registrar refusing a call with a final code of its own (kamailio's 478)
// still ends the call for the app: the code is read as its class's first.
TEST_F(Records, AnUnlistedFinalStatusOfACallIsReadAsTheFirstCodeOfItsClass) {
    // 478 becomes 400, 399 becomes 300, 599 becomes 500 and 699 becomes 600. The last row, 486, is
    // in the table and must keep its own value, which shows that the fallback does not replace
    // known codes.
    const std::vector<std::pair<uint32_t, PjsipStatusCode>> cases = {
        {478, PjsipStatusCode::pjsipScBadRequest},     {399, PjsipStatusCode::pjsipScMultipleChoices},
        {599, PjsipStatusCode::pjsipScInternalServerError}, {699, PjsipStatusCode::pjsipScBusyEverywhere},
        {486, PjsipStatusCode::pjsipScBusyHere},
    };
    for (const auto& [number, read] : cases) {
        SCOPED_TRACE(number);
        fake::reset();
        // Lambdas could not capture structured bindings before C++20, so both values are copied in
        // under the same names.
        onFreshThread([&, number = number, read = read] {
            initOverFake();
            auto native = nativeCall();
            native.lastStatusCode = number;
            EXPECT_EQ(readAndRelease(pjprojectBindsCallinfoFromFfi, native).lastStatusCode, read);
        });
        expectNoHandleLeftAndNoProblem();
    }
}

TEST_F(Records, ABuddyInfoReleasesItsFiveTextsAndItsPresenceWhateverTheOutcome) {
    const std::vector<std::string> ownHandles = {"std_string", "std_string", "std_string", "std_string",
                                                 "PresenceStatus", "std_string", "BuddyInfo"};
    struct Case {
        uint32_t subState;
        // Read before the subscription state fails; released with the presence.
        std::size_t presenceTexts;
    };
    // State 6 is the accepted case and 7 the refused one. With 6 the log holds 2 + 7 = 9 entries;
    // with 7 the presence texts are never read and only the 7 own handles remain.
    for (const Case c : {Case{6, 2}, Case{7, 0}}) {
        SCOPED_TRACE(c.subState);
        fake::reset();
        onFreshThread([&] {
            initOverFake();
            telvox_core::BuddyInfo native;
            native.subState = c.subState;
            native.presStatus.status = 1;
            native.presStatus.note = "op_away";
            try {
                const auto info = readAndRelease(pjprojectBindsBuddyinfoFromFfi, native);
                EXPECT_EQ(info.subState, PjsipEvsubState::pjsipEvsubStateUnknown);
                EXPECT_EQ(info.presStatus.status, PjsuaBuddyStatus::pjsuaBuddyStatusOnline);
                EXPECT_EQ(info.presStatus.note, "op_away");
                EXPECT_EQ(info.event, "");
            } catch (const StateError& error) {
                // Also guards the accepted case: if state 6 threw, this comparison would fail. If
                // state 7 were accepted, the check for the unknown state above would fail instead.
                EXPECT_EQ(c.subState, 7u);
                EXPECT_STREQ(error.what(), "Invalid numeric value 7 for PjsipEvsubState enum.");
            }
            auto log = fake::releaseLog();
            // Must be fatal, because the erase below would run past the end of a log that is too
            // short.
            ASSERT_EQ(log.size(), ownHandles.size() + c.presenceTexts);
            // The presence texts are released while the presence is being converted, ahead of the
            // record's own handles, so they are cut from the front.
            log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(c.presenceTexts));
            EXPECT_EQ(log, ownHandles);
        });
        expectNoHandleLeftAndNoProblem();
    }
}

TEST_F(Records, EventRecordsKeepUnsignedAndSignedValuesAndNestedTexts) {
    onFreshThread([&] {
        initOverFake();
        telvox_core::OnCallMediaTransportStateParam transport;
        transport.medIdx = std::numeric_limits<uint32_t>::max();
        transport.state = 4;
        transport.sipErrorCode = -1;
        const auto converted = readAndRelease(pjprojectBindsOncallmediatransportstateparamFromFfi, transport);
        EXPECT_EQ(converted.medIdx, 4294967295u);
        EXPECT_EQ(converted.state, PjsuaMedTpSt::pjsuaMedTpRunning);
        EXPECT_EQ(converted.sipErrorCode, -1);

        telvox_core::OnInstantMessageParam message;
        message.fromUri = "sip:101@pbx.example";
        message.contentType = "text/plain";
        message.rdata.wholeMsg = "MESSAGE sip:100@pbx.example SIP/2.0";
        // Drops the releases of the transport record above, so that the log compared below belongs
        // to the message alone.
        fake::reset();
        const auto received = readAndRelease(pjprojectBindsOninstantmessageparamFromFfi, message);
        EXPECT_EQ(received.msgBody, "");
        EXPECT_EQ(received.rdata.wholeMsg, "MESSAGE sip:100@pbx.example SIP/2.0");
        EXPECT_EQ(fake::releaseLog(),
                  (std::vector<std::string>{"std_string", "std_string", "std_string", "std_string", "std_string",
                                            "std_string", "std_string", "SipRxData", "OnInstantMessageParam"}));
    });
    expectNoHandleLeftAndNoProblem();
}

TEST_F(Records, AccountInfoFlagsAreTrueForAnyNonZeroByte) {
    onFreshThread([&] {
        initOverFake();
        telvox_core::AccountInfo native;
        native.regIsActive = 255;
        native.regStatus = 200;
        const auto info = readAndRelease(pjprojectBindsAccountinfoFromFfi, native);
        EXPECT_TRUE(info.regIsActive);
        EXPECT_FALSE(info.isDefault);
        EXPECT_EQ(info.regStatus, PjsipStatusCode::pjsipScOk);

        // The same native record can be changed and read again because the first read worked on a
        // copy. 429 is refused here, although an unlisted final code in a call's lastStatusCode
        // falls back to the first of its class.
        native.regStatus = 429;
        EXPECT_THROW(readAndRelease(pjprojectBindsAccountinfoFromFfi, native), StateError)
            << "a field the app never reads still fails the record";
    });
    expectNoHandleLeftAndNoProblem();
}

TEST_F(Records, ARegistrationCodeOutsideTheTableFailsItsRecord) {
    onFreshThread([&] {
        initOverFake();
        telvox_core::OnRegStateParam native;
        native.code = 503;
        EXPECT_EQ(readAndRelease(pjprojectBindsOnregstateparamFromFfi, native).code,
                  PjsipStatusCode::pjsipScServiceUnavailable);
        // The fallback for unlisted call codes does not apply to this field: 503 is read as it is,
        // and a number outside the table throws.
        native.code = 0x7fffffff;
        EXPECT_THROW(readAndRelease(pjprojectBindsOnregstateparamFromFfi, native), StateError);
    });
    expectNoHandleLeftAndNoProblem();
}

}  // namespace
