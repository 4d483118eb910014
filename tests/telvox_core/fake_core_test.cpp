// The fake core's own promises, on which the binding's tests build.

#include <gtest/gtest.h>

#include <thread>

#include "telvox_core/exports/declarations.h"
#include "tests/support/fake_telvox_core/fake_core.h"

namespace fake = telvox_core::fake;
using telvox_core::CallOpParam;
using telvox_core::ObjectClass;

namespace {

// These names are the keys for both scripting answers and reading back recorded calls, so they
// must match the exported C function names exactly.
constexpr std::string_view kLookupCall = "telvox_pjproject_binds_Call_lookupCall__Int";
constexpr std::string_view kXfer = "telvox_pjproject_binds_Call_xfer__String_CallOpParam";

class FakeCore : public testing::Test {
protected:
    // Scripts and records are reached through free functions and so are shared by the whole
    // process. Without the reset, an earlier test's calls could upset the counts checked here.
    void SetUp() override { fake::reset(); }
};

TEST_F(FakeCore, OperationsAreRecordedWithTheirThreadAndArgumentsAsTheyWere) {
    const telvox_handle call = telvox_pjproject_binds_Call_make__Account_Int_(3, nullptr, nullptr);
    CallOpParam param;
    param.statusCode = 200;
    const telvox_handle paramHandle = telvox_core::handles().make<telvox_core::RecordHandle<CallOpParam>>(param);
    const telvox_handle destination = telvox_std_string_create_handle("sip:102@pbx.example");
    // The call runs on a second thread so that the recorded thread id can be told from the test's
    // own. It is joined before the handles are released and the records read.
    std::thread([&] { telvox_pjproject_binds_Call_xfer__String_CallOpParam(call, 3, destination, paramHandle); })
        .join();
    telvox_std_string_release_handle(destination);
    telvox_pjproject_binds_CallOpParam_release_handle(paramHandle);

    // Both argument handles are released by now, so the values compared below must be the record's
    // own copies.
    const auto xfers = fake::calls(kXfer);
    ASSERT_EQ(xfers.size(), 1u);
    EXPECT_NE(xfers[0].thread, std::this_thread::get_id());
    ASSERT_EQ(xfers[0].arguments.size(), 4u);
    EXPECT_TRUE(std::holds_alternative<fake::ObjectArgument>(xfers[0].arguments[0]));
    EXPECT_EQ(xfers[0].arguments[1], fake::Argument{int64_t{3}});
    EXPECT_EQ(xfers[0].arguments[2], fake::Argument{std::string("sip:102@pbx.example")});
    EXPECT_EQ(xfers[0].arguments[3], fake::Argument{param});
    const auto makes = fake::calls("telvox_pjproject_binds_Call_make__Account_Int_");
    ASSERT_EQ(makes.size(), 1u);
    // A null handle is recorded as a value of its own, distinct from an object argument.
    EXPECT_EQ(makes[0].arguments[2], fake::Argument{fake::NullHandle{}});
    telvox_pjproject_binds_Call_release_handle(call);
}

// Three lookups meet two queued answers, an object and a null, so the third falls through to the
// standing one. The null in the middle shows that a scripted null uses up its turn like any other
// answer.
TEST_F(FakeCore, AnswersComeInScriptedOrderThenTheStandingAnswer) {
    const auto call = fake::newObject(ObjectClass::Call);
    fake::answerNext(kLookupCall, fake::object(call));
    fake::answerNext(kLookupCall, fake::null());
    fake::answerAlways(kLookupCall, fake::object(call));
    std::vector<telvox_handle> answers;
    for (int i = 0; i < 3; ++i) answers.push_back(telvox_pjproject_binds_Call_lookupCall__Int(1, 5));
    EXPECT_NE(answers[0], nullptr);
    EXPECT_EQ(answers[1], nullptr);
    EXPECT_NE(answers[2], nullptr);
    EXPECT_NE(answers[0], answers[2]) << "each answer is a new handle";
    for (auto handle : answers) telvox_pjproject_binds_Call_release_handle(handle);

    // 2 is neither 0 nor 1, so it shows that the scripted number comes back unchanged and is not
    // reduced to a truth value.
    fake::answerAlways("telvox_pjproject_binds_Account_isValid", int64_t{2});
    EXPECT_EQ(telvox_pjproject_binds_Account_isValid(nullptr, 1), 2);
    EXPECT_EQ(telvox_pjproject_binds_Account_getId(nullptr, 1), 0) << "unscripted numbers answer 0";
}

TEST_F(FakeCore, ActionsRunAfterTheCallIsRecorded) {
    int seen = 0;
    fake::onCall("telvox_pjproject_binds_Endpoint_hangupAllCalls",
                 [&](const fake::Call& call) { seen = static_cast<int>(std::get<int64_t>(call.arguments[1])); });
    telvox_pjproject_binds_Endpoint_hangupAllCalls(nullptr, 9);
    EXPECT_EQ(seen, 9);
}

TEST_F(FakeCore, HandshakeAndWaitsAnswerAsScripted) {
    const telvox_host_abi host{TELVOX_CORE_ABI_VERSION, sizeof(telvox_host_abi), 0};
    EXPECT_EQ(telvox_hostvm_dl_initialize(&host), 1) << "unscripted, the real check";
    fake::answerHandshake(2);
    EXPECT_EQ(telvox_hostvm_dl_initialize(&host), 2);

    const int32_t context = telvox_library_callbacks_queue_init(0);
    fake::answerWaits({TELVOX_WAIT_TIMED_OUT, TELVOX_WAIT_HAS_INCOMING});
    EXPECT_EQ(telvox_library_wait_for_callbacks(context), TELVOX_WAIT_TIMED_OUT);
    EXPECT_EQ(telvox_library_wait_for_callbacks(context), TELVOX_WAIT_HAS_INCOMING);
    // The two scripted waits are used up, so the next one is real. The stop has to come first, as
    // nothing else here would make that wait return TELVOX_WAIT_STOPPED.
    telvox_library_stop_callbacks(context);
    EXPECT_EQ(telvox_library_wait_for_callbacks(context), TELVOX_WAIT_STOPPED) << "then real waiting";
}

}  // namespace
