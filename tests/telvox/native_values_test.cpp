/*
 * Checks the values and object wrappers that cross the binding: texts, wrapper identity and
 * lifetime, null objects and object tokens. The fake is told which object a lookup returns, and
 * lookupCall turns the received handle into a wrapper. A received handle and a wrapper's own copy
 * are separate and each needs its release, so the tests count live handles and releases.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "telvox/errors.h"
#include "telvox/native_objects.h"
#include "telvox/native_values.h"
#include "tests/telvox/binding_fixture.h"

namespace fake = telvox_core::fake;
using namespace telvox;
using namespace telvox;

namespace {

constexpr std::string_view kLookupCall = "telvox_pjproject_binds_Call_lookupCall__Int";

// The smallest wrapper of a core class.
class CallWrapper final : public NativeBase {
public:
    TELVOX_NATIVE_CLASS_SYMBOLS(Call);
    // The base is given the release routine along with the handle, resolved through the calling
    // thread's context.
    explicit CallWrapper(telvox_handle handle) : NativeBase(handle, boundOnce<ReleaseHandle>()) {}
};

std::shared_ptr<CallWrapper> lookupCall(int32_t id) {
    const telvox_handle handle = lookedUpNow<sym::telvox_pjproject_binds_Call_lookupCall__Int>()(
        LibraryContext::contextId(), id);
    // The batch owns the received handle and releases it on return, also when wrapperFromNative
    // throws. The wrapper therefore has to live on its own copy.
    HandleBatch received;
    received.add(handle, boundOnce<CallWrapper::ReleaseHandle>());
    return wrapperFromNative<CallWrapper>(handle);
}

class NativeValues : public BindingTest {};

TEST_F(NativeValues, TextsCrossBothWaysEmptyOnesIncluded) {
    onFreshThread([&] {
        initOverFake();
        for (const std::string text : {"", "sip:101@pbx.example", "Привет"}) {
            const telvox_handle handle = stringToFfi(text);
            EXPECT_EQ(stringFromFfi(handle), text);
            stringReleaseFfiHandle(handle);
        }
    });
    expectNoHandleLeftAndNoProblem();
}

TEST_F(NativeValues, OneNativeObjectKeepsOneWrapperPerThread) {
    // Every lookup answers with the same native object, so two lookups differ only in the handle
    // they receive.
    fake::answerAlways(kLookupCall, fake::object(fake::newObject(telvox_core::ObjectClass::Call)));
    onFreshThread([&] {
        initOverFake();
        const auto first = lookupCall(1);
        // Taken while the first wrapper is alive, so it already includes that wrapper's copy; the
        // second lookup must come back to this number.
        const std::size_t liveWithWrapper = fake::liveHandles();
        const auto second = lookupCall(1);
        EXPECT_EQ(first.get(), second.get());
        EXPECT_EQ(fake::liveHandles(), liveWithWrapper) << "no copy for a wrapper that exists";
        // The inner thread runs while the first wrapper still exists, so the differing addresses
        // cannot come from reused memory. It needs its own init because contexts are per thread.
        onFreshThread([&] {
            initOverFake();
            EXPECT_NE(lookupCall(1).get(), first.get()) << "each thread has its own wrappers";
        });
    });
    expectNoHandleLeftAndNoProblem();
}

TEST_F(NativeValues, AWrapperReleasesItsHandleOnceWhenItsLifeEndsAndIsForgotten) {
    fake::answerAlways(kLookupCall, fake::object(fake::newObject(telvox_core::ObjectClass::Call)));
    onFreshThread([&] {
        initOverFake();
        const auto releasedBefore = fake::releases("Call");
        lookupCall(1);  // the wrapper ends with this statement
        EXPECT_EQ(fake::releases("Call"), releasedBefore + 2) << "the handle received and the wrapper's copy";
        EXPECT_EQ(fake::liveHandles(), liveBefore);
        const auto again = lookupCall(1);
        EXPECT_EQ(fake::liveHandles(), liveBefore + 1) << "a new wrapper, not the ended one";
    });
    expectNoHandleLeftAndNoProblem();
}

TEST_F(NativeValues, ANullObjectHandleIsAStateErrorAndStillReleased) {
    // The core still returns a handle for a null object, so the error path has a handle to
    // release, which the final check confirms.
    fake::answerAlways(kLookupCall, fake::null());
    onFreshThread([&] {
        initOverFake();
        try {
            lookupCall(9);
            ADD_FAILURE() << "no error";
        } catch (const StateError& error) {
            EXPECT_STREQ(error.what(), "Expected non-null value.");
        }
    });
    expectNoHandleLeftAndNoProblem();
}

TEST_F(NativeValues, TokensAreStablePerObjectAndDistinctBetweenObjects) {
    int receiver = 1;
    int other = 2;
    const uint64_t token = getObjectToken(&receiver);
    EXPECT_EQ(getObjectToken(&receiver), token);
    EXPECT_NE(getObjectToken(&other), token);
    // Forgetting drops the link between address and token, so a later object at the same address
    // does not inherit the old identity.
    forgetObjectToken(&receiver);
    EXPECT_NE(getObjectToken(&receiver), token) << "an object that ended takes its token with it";
}

}  // namespace
