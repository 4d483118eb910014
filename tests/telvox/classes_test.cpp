/*
 * The wrapper classes are called over the fake core, and the tests compare what crossed the
 * boundary: the arguments in order, the converted results, the errors thrown and the order in
 * which handles were released. Answers are scripted by symbol name before the fresh thread starts,
 * and calls are looked up afterwards by the same name. A wrapper keeps its handle for as long as
 * it lives, so the leak check comes after the thread's body has ended and its wrappers are gone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "telvox/errors.h"
#include "telvox/pjproject_binds/account.h"
#include "telvox/pjproject_binds/call.h"
#include "telvox/pjproject_binds/devices.h"
#include "telvox/pjproject_binds/endpoint.h"
#include "tests/telvox/binding_fixture.h"

namespace fake = telvox_core::fake;
using namespace telvox;
using namespace telvox;
using telvox_core::ObjectClass;

namespace {

// The last call of an operation: after the object handle and the context
// id, the arguments as the core saw them.
fake::Call lastCall(const std::string& member) {
    // An operation that was never called gives an empty Call, which the caller's check of the
    // argument count then reports; calling back() on an empty list would be undefined.
    const auto calls = fake::calls(symbolOf(member));
    return calls.empty() ? fake::Call{} : calls.back();
}

// The start is clamped to the list's size: from 2, four arguments give the last two, and a single
// argument gives an empty list instead of an iterator past the end.
std::vector<fake::Argument> tail(const fake::Call& call, std::size_t from) {
    return {call.arguments.begin() + static_cast<std::ptrdiff_t>(std::min(from, call.arguments.size())),
            call.arguments.end()};
}

// Builds the expected record field by field, without the binding's own conversion, so that a
// mistake there cannot hide in both sides of the comparison.
telvox_core::CallOpParam coreParam(const CallOpParam& param) {
    telvox_core::CallOpParam native;
    // Positional, so the values must stay in the order in which the core's setting declares its
    // fields.
    native.opt = {param.opt.flag, param.opt.reqKeyframeMethod, param.opt.audioCount, param.opt.videoCount,
                  param.opt.mediaDir};
    native.statusCode = static_cast<uint32_t>(param.statusCode);
    native.reason = param.reason;
    native.options = param.options;
    return native;
}

class Classes : public BindingTest {};

// Every kind of argument crosses as its tag says and every handle made for a
// call is released after it, in argument order.
TEST_F(Classes, InstanceOperationsPassHandleContextAndArgumentsInOrder) {
    // Values differ from the defaults where possible, and the media direction list has an entry,
    // so a dropped field would show in the comparison.
    CallOpParam param;
    param.opt = {.flag = 1, .reqKeyframeMethod = 0, .audioCount = 1, .videoCount = 0, .mediaDir = {3}};
    param.statusCode = PjsipStatusCode::pjsipScBusyHere;
    param.reason = "Busy";
    onFreshThread([&] {
        initOverFake();
        // These wrappers are made before the loop and outlive its resets. The handles released
        // while making them are therefore cleared from the log before the first case runs.
        const auto endpoint = Endpoint::make();
        const auto account = Account::make();
        const auto call = Call::make(*account);
        const auto other = Call::make(*account);
        struct Case {
            std::string member;
            std::function<void()> run;
            std::vector<fake::Argument> arguments;
            std::vector<std::string> released;
        };
        // Booleans and enums cross as integers, so false is expected as 0 and true as 1. The
        // released list names only handles made for the call; plain numbers need none, which
        // leaves it empty for mute.
        const std::vector<Case> cases = {
            {"Endpoint_init__String_String", [&] { endpoint->init("{}", "/opt/corvala/bin/corvala"); },
             {std::string("{}"), std::string("/opt/corvala/bin/corvala")}, {"std_string", "std_string"}},
            {"Endpoint_codecSetPriority__String_UInt", [&] { endpoint->codecSetPriority("PCMA/8000/1", 0); },
             {std::string("PCMA/8000/1"), int64_t{0}}, {"std_string"}},
            {"Endpoint_ringingControl__Boolean", [&] { endpoint->ringingControl(false); }, {int64_t{0}}, {}},
            {"Account_subscribeTask__String_String_Boolean",
             [&] { account->subscribeTask("sip:102@pbx.example", "presence", true); },
             {std::string("sip:102@pbx.example"), std::string("presence"), int64_t{1}},
             {"std_string", "std_string"}},
            {"Account_setOnlineStatus__PresenceStatus",
             [&] {
                 // Expected on the core's side as {1, "", 2, ""}: both enums cross as numbers. The
                 // two strings inside are released before the record that was built from them.
                 account->setOnlineStatus({PjsuaBuddyStatus::pjsuaBuddyStatusOnline, "",
                                           PjrpidActivity::pjrpidActivityBusy, ""});
             },
             {telvox_core::PresenceStatus{1, "", 2, ""}}, {"std_string", "std_string", "PresenceStatus"}},
            {"Account_sendMessage__String_SendInstantMessageParam",
             [&] { account->sendMessage("101@pbx.example", {"text/plain", ""}); },
             {std::string("101@pbx.example"), telvox_core::SendInstantMessageParam{"text/plain", ""}},
             {"std_string", "std_string", "std_string", "SendInstantMessageParam"}},
            {"Call_mute__Boolean", [&] { call->mute(true); }, {int64_t{1}}, {}},
            {"Call_xfer__String_CallOpParam", [&] { call->xfer("sip:103@pbx.example", param); },
             {std::string("sip:103@pbx.example"), coreParam(param)},
             {"ListOf_Int", "CallSetting", "std_string", "std_string", "CallOpParam"}},
            {"Call_transfer__Call_CallOpParam", [&] { call->transfer(*other, param); },
             {fake::ObjectArgument{ObjectClass::Call, 0}, coreParam(param)},
             {"ListOf_Int", "CallSetting", "std_string", "Call", "CallOpParam"}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.member);
            // Empties the call and release logs, so that the release list compared below belongs
            // to this case alone.
            fake::reset();
            c.run();
            const auto recorded = lastCall(c.member);
            // Stops the test before the elements are indexed, should the operation not have been
            // recorded at all.
            ASSERT_GE(recorded.arguments.size(), 2u);
            EXPECT_TRUE(std::holds_alternative<fake::ObjectArgument>(recorded.arguments[0])) << "the object first";
            EXPECT_EQ(recorded.arguments[1], fake::Argument{int64_t{LibraryContext::contextId()}});
            // Drops the object and the context id, which were checked above, and leaves just the
            // operation's own arguments.
            auto arguments = tail(recorded, 2);
            if (c.member.starts_with("Call_transfer")) {
                // The destination crosses as a copy: the same object under a handle of its own.
                const auto& destination = std::get<fake::ObjectArgument>(arguments[0]);
                // The copy's handle number is not known in advance, so the class is checked and
                // the number is then replaced by 0, to match the table's entry.
                EXPECT_EQ(destination.objectClass, ObjectClass::Call);
                arguments[0] = fake::ObjectArgument{ObjectClass::Call, 0};
            }
            EXPECT_EQ(arguments, c.arguments);
            // Compares order as well as content: a setting has to be released after its list, and
            // the record after the setting and strings it was made from.
            EXPECT_EQ(fake::releaseLog(), c.released);
        }
    });
    expectNoHandleLeftAndNoProblem();
}

TEST_F(Classes, ResultsAreConvertedAndTheirHandlesReleased) {
    fake::answerAlways(symbolOf("Endpoint_recordsPath_get"), fake::string(""));
    // Both 2 and 255 must come out as true, so a conversion that compared the byte with 1 would
    // fail here.
    fake::answerAlways(symbolOf("Endpoint_isAutoRecord_get"), int64_t{2});
    fake::answerAlways(symbolOf("Account_isValid"), int64_t{255});
    fake::answerAlways(symbolOf("Endpoint_codecEnum2"),
                       fake::list(std::vector<telvox_core::CodecInfo>{{"opus/48000/2", 7, "Opus"}}));
    fake::answerAlways(symbolOf("AudDevManager_setAsCapture__Int"), int64_t{0});
    // Made once and kept, so that repeated reads of the client endpoint answer with the same
    // object.
    const auto endpointObject = fake::newObject(ObjectClass::Endpoint);
    fake::answerAlways(symbolOf("Endpoint_clientEndpoint_get"), fake::object(endpointObject));
    fake::answerAlways(symbolOf("Endpoint_audDevManager_get"),
                       fake::object(fake::newObject(ObjectClass::AudDevManager)));
    onFreshThread([&] {
        initOverFake();
        EXPECT_EQ(Endpoint::recordsPath(), "");
        EXPECT_TRUE(Endpoint::isAutoRecord()) << "any non-zero byte is true";
        const auto endpoint = Endpoint::clientEndpoint();
        // The first wrapper is still held here, and a second read of the same core object must
        // give that wrapper back instead of a new one.
        EXPECT_EQ(Endpoint::clientEndpoint().get(), endpoint.get());
        EXPECT_EQ(endpoint->codecEnum2(), (std::vector<CodecInfo>{{"opus/48000/2", 7, "Opus"}}));
        // The other half of the boolean rule: the scripted answer of 0 is false.
        EXPECT_FALSE(endpoint->audDevManager()->setAsCapture(3));
        EXPECT_TRUE(Account::make()->isValid());
    });
}

TEST_F(Classes, ANullObjectResultIsAStateErrorAndItsHandleIsReleased) {
    onFreshThread([&] {
        initOverFake();
        // No answer is scripted for this symbol, and the fake core's object result is then null.
        EXPECT_THROW(Endpoint::make()->vidDevManager(), StateError);
        try {
            // Checked apart from the case above because here the message matters too, not just the
            // type of the error.
            Call::lookupCall(42);
            ADD_FAILURE() << "no error";
        } catch (const StateError& error) {
            EXPECT_STREQ(error.what(), "Expected non-null value.");
        }
    });
    expectNoHandleLeftAndNoProblem();
}

TEST_F(Classes, AnEngineThatDidNotStartOrIsDownIsAnEngineErrorWithItsReason) {
    // The two calls report failure in opposite ways: init answers with a reason when it fails and
    // null when it succeeds, while a call that could not be made is itself null. Each answer is
    // used up by one call, so the second init below succeeds.
    fake::answerNext(symbolOf("Endpoint_init__String_String"),
                     fake::string("endpoint configuration refused: EpConfig.LogConfig.level: expected a "
                                  "non-negative integer"));
    fake::answerNext(symbolOf("Call_make__Account_Int_"), fake::null());
    onFreshThread([&] {
        initOverFake();
        const auto endpoint = Endpoint::make();
        struct Case {
            const char* what;
            std::function<void()> run;
            const char* message;
        };
        const Case cases[] = {
            {"a refused document", [&] { endpoint->init("{}", "/opt/corvala/bin/corvala"); },
             "The SIP engine did not start: endpoint configuration refused: EpConfig.LogConfig.level: expected a "
             "non-negative integer"},
            {"a call while the engine is down", [&] { Call::make(*Account::make()); },
             "The SIP engine is not running; the call cannot be made."},
        };
        for (const Case& c : cases) {
            // An error of another type passes this handler, leaves the body and is rethrown by
            // onFreshThread(), so it still fails the test.
            try {
                c.run();
                ADD_FAILURE() << c.what << ": no error";
            } catch (const EngineError& error) {
                EXPECT_STREQ(error.what(), c.message) << c.what;
            }
        }
        endpoint->init("{}", "/opt/corvala/bin/corvala");  // a null answer: the engine runs
    });
    expectNoHandleLeftAndNoProblem();
}

TEST_F(Classes, AMadeObjectBelongsToItsWrapperUntilTheWrapperEnds) {
    onFreshThread([&] {
        initOverFake();
        auto account = Account::make();
        // Passing the account makes a temporary handle for the core. It is released right after
        // the call, which accounts for the first "Account" in the log.
        const auto call = Call::make(*account);
        const auto makes = fake::calls(symbolOf("Call_make__Account_Int_"));
        ASSERT_EQ(makes.size(), 1u);
        EXPECT_EQ(makes[0].arguments[2], fake::Argument{fake::NullHandle{}}) << "the call id is absent";
        EXPECT_EQ(fake::releaseLog(), std::vector<std::string>{"Account"}) << "only the account's copy";
        // The second release is the wrapper's own handle. It happens at once although the call
        // made with the account is still alive, so the call does not keep the account's wrapper.
        account.reset();
        EXPECT_EQ(fake::releaseLog(), (std::vector<std::string>{"Account", "Account"}));
    });
    expectNoHandleLeftAndNoProblem();
}

TEST_F(Classes, DefaultCallOpParamsAreIndependentRecords) {
    // The answer is scripted for every read, so both reads start from equal values and any later
    // difference comes from the change made to the first.
    telvox_core::CallOpParam defaults;
    defaults.opt.audioCount = 1;
    defaults.opt.videoCount = 1;
    defaults.statusCode = 0;
    fake::answerAlways(symbolOf("Call_defaultCallOpParam_get"), fake::record(defaults));
    onFreshThread([&] {
        initOverFake();
        auto first = Call::defaultCallOpParam();
        const auto second = Call::defaultCallOpParam();
        // Changes one field of the record and one of its nested setting, because a shared setting
        // could go unnoticed if only the outer field were tried.
        first.statusCode = PjsipStatusCode::pjsipScOk;
        first.opt.audioCount = 2;
        EXPECT_EQ(second.statusCode, PjsipStatusCode::pjsipScNull);
        EXPECT_EQ(second.opt.audioCount, 1u);
    });
    expectNoHandleLeftAndNoProblem();
}

TEST_F(Classes, ABadStatusCodeInTheDefaultsFailsAfterReleasingEveryHandle) {
    telvox_core::CallOpParam defaults;
    // 199 is the one bad value in the record; the setting, which is read before it, converts
    // without error.
    defaults.statusCode = 199;
    fake::answerAlways(symbolOf("Call_defaultCallOpParam_get"), fake::record(defaults));
    onFreshThread([&] {
        initOverFake();
        // The release log is read after the exception was caught, so it shows what was let go
        // while the error left the conversion.
        EXPECT_THROW(Call::defaultCallOpParam(), StateError);
        // Fields convert in order, so the setting's list was walked before the code failed.
        EXPECT_EQ(fake::releaseLog(), (std::vector<std::string>{"ListOf_Int_iterator", "ListOf_Int", "CallSetting",
                                                                "std_string", "CallOpParam"}));
    });
    expectNoHandleLeftAndNoProblem();
}

}  // namespace
