/*
 * Checks LibraryContext against a scripted fake core: the handshake, the waiter thread that asks
 * the core for incoming callbacks, their execution on the owner thread, teardown and symbol
 * lookup. Contexts belong to threads, so every test does its context work inside onFreshThread and
 * starts there uninitialised. A wake-up travels from the waiter's wait call to a task posted on
 * the owner's port, and the test runs that task by hand with runNext. Answers have to be scripted
 * before init, because the handshake and the waits consume them.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "telvox/errors.h"
#include "telvox/native_symbols.h"
#include "telvox/native_values.h"
#include "tests/telvox/binding_fixture.h"

namespace fake = telvox_core::fake;
using namespace telvox;
using namespace telvox;

namespace {

constexpr std::string_view kWait = "telvox_library_wait_for_callbacks";
constexpr std::string_view kExecute = "telvox_library_execute_callbacks";

class LibraryContextTest : public BindingTest {};

TEST_F(LibraryContextTest, ARefusedHandshakeStartsNothing) {
    // Both sides of the accepted answer are tried, so a plain test for non-zero would let 2
    // through and fail here.
    for (const int32_t answer : {0, 2}) {
        // Resetting before the answer is set keeps the calls recorded in the first round out of
        // the second round's counts.
        fake::reset();
        fake::answerHandshake(answer);
        onFreshThread([&] {
            EXPECT_THROW(initOverFake(), UnsupportedError) << answer;
            EXPECT_THROW(LibraryContext::contextId(), NotInitializedError);
        });
        EXPECT_EQ(fake::calls("telvox_library_callbacks_queue_init").size(), 0u);
        EXPECT_EQ(fake::calls(kWait).size(), 0u) << "no waiter";
    }
}

TEST_F(LibraryContextTest, TheHandshakeTellsTheCoreWhichInterfaceTheBindingSpeaks) {
    onFreshThread([&] { initOverFake(); });
    const auto handshakes = fake::calls("telvox_hostvm_dl_initialize");
    ASSERT_EQ(handshakes.size(), 1u);
    EXPECT_EQ(handshakes[0].arguments[0], fake::Argument{int64_t{TELVOX_CORE_ABI_VERSION}});
    const auto registrations = fake::calls("telvox_library_callbacks_queue_init");
    ASSERT_EQ(registrations.size(), 1u);
    EXPECT_EQ(registrations[0].arguments[0], fake::Argument{int64_t{1}}) << "main";
}

TEST_F(LibraryContextTest, TimeOutsWakeNobodyAndEachIncomingBatchOneExecuteOnTheOwner) {
    // Six answers lead to six waits but only two wake-ups: one for the incoming batch and one
    // after stopped. The four time-outs post nothing.
    fake::answerWaits({TELVOX_WAIT_TIMED_OUT, TELVOX_WAIT_TIMED_OUT, TELVOX_WAIT_TIMED_OUT,
                       TELVOX_WAIT_HAS_INCOMING, TELVOX_WAIT_TIMED_OUT, TELVOX_WAIT_STOPPED});
    onFreshThread([&] {
        const auto port = initOverFake();
        const int32_t context = LibraryContext::contextId();
        ASSERT_TRUE(port->runNext());
        ASSERT_TRUE(port->runNext()) << "the final wake-up after stopped";
        // The third runNext has to give up after its 50 ms, which shows that no further task was
        // posted.
        EXPECT_FALSE(port->runNext(50ms)) << "nothing after the waiter ended";

        const auto executes = fake::calls(kExecute);
        ASSERT_EQ(executes.size(), 2u);
        for (const auto& execute : executes) {
            EXPECT_EQ(execute.thread, std::this_thread::get_id());
            EXPECT_EQ(execute.arguments[0], fake::Argument{int64_t{context}});
        }
        const auto waits = fake::calls(kWait);
        // The waiter waits again after a time-out and after an incoming batch, but not after
        // stopped, so the count equals the number of scripted answers.
        ASSERT_EQ(waits.size(), 6u);
        EXPECT_NE(waits[0].thread, std::this_thread::get_id()) << "the waiter has its own thread";
    });
}

// The receiver is the pointer handed to create_proxy, here the test's counter, so that int has to
// outlive every event delivered through the proxy.
uint8_t countEndpointReady(telvox_host_ref receiver) {
    ++*static_cast<int*>(receiver);
    return TELVOX_CALLBACK_OK;
}

// The parameter pack is deduced from each callback slot, so one template fits slots with different
// signatures.
template <typename... Arguments>
uint8_t ignoreEvent(telvox_host_ref, Arguments...) {
    return TELVOX_CALLBACK_OK;
}

TEST_F(LibraryContextTest, QueuedCallbacksRunOnTheOwnerThreadWhenItIsWoken) {
    onFreshThread([&] {
        const auto port = initOverFake();
        const int32_t context = LibraryContext::contextId();
        int endpointReadyCalls = 0;
        const telvox_handle proxy = boundOnce<sym::telvox_pjproject_binds_AppStateInterface_create_proxy>()(
            1, context, &endpointReadyCalls, countEndpointReady, ignoreEvent, ignoreEvent, ignoreEvent, ignoreEvent,
            ignoreEvent, ignoreEvent, ignoreEvent, ignoreEvent, ignoreEvent, ignoreEvent, ignoreEvent);
        lookedUpNow<sym::telvox_pjproject_binds_Endpoint_setAppState__AppStateInterface>()(context, proxy);
        // The proxy handle is released right after registration, yet the event below must still
        // arrive, so the registration cannot depend on this handle.
        boundOnce<sym::telvox_pjproject_binds_AppStateInterface_release_handle>()(proxy);

        fake::events().endpointReady();
        // The count stays 0 until this thread runs the posted task, then becomes 1.
        EXPECT_EQ(endpointReadyCalls, 0) << "the waiter itself never runs callbacks";
        ASSERT_TRUE(port->runNext());
        EXPECT_EQ(endpointReadyCalls, 1);
    });
}

// Where an owner port was deleted; a port may only be deleted on its owner's thread.
class PortThatTellsWhereItEnds final : public OwnerPort {
public:
    explicit PortThatTellsWhereItEnds(std::atomic<std::thread::id>& deletedOn) : deletedOn_(deletedOn) {}
    ~PortThatTellsWhereItEnds() override { deletedOn_ = std::this_thread::get_id(); }
    // Posted tasks are dropped, since this port exists only to show where it is destroyed.
    void post(std::function<void()>) override {}

private:
    // Held by reference, so the atomic has to outlive the port, however late the port goes.
    std::atomic<std::thread::id>& deletedOn_;
};

TEST_F(LibraryContextTest, AWaiterThatCannotBeStoppedNeverDeletesItsOwnersPort) {
    // Static because the port may outlive the test body when its waiter cannot be stopped.
    static std::atomic<std::thread::id> deletedOn;
    std::thread::id owner;
    onFreshThread([&] {
        owner = std::this_thread::get_id();
        LibraryContext::init(ContextOrigin::main, TELVOX_CORE_WITHOUT_STOP_LIBRARY,
                             std::make_shared<PortThatTellsWhereItEnds>(deletedOn));
        // The core cannot stop the waiter, so closing leaves it running.
    });
    // RTLD_NOLOAD returns a handle only if the library is already loaded, so a null here would
    // mean it was unloaded while its waiter was still running.
    void* core = dlopen(TELVOX_CORE_WITHOUT_STOP_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(core, nullptr);
    // The waits are released only after the owner thread has ended, so the waiter finishes last
    // and would be the one to delete a port it still held.
    reinterpret_cast<void (*)()>(dlsym(core, "core_without_stop_release_waits"))();
    const auto waiterEnded = reinterpret_cast<bool (*)(int32_t)>(dlsym(core, "core_without_stop_waiter_ended"));
    ASSERT_TRUE(waiterEnded(10000));
    const std::thread::id deleted = deletedOn;
    // A default id means the port was never deleted, which is accepted; only deletion on a thread
    // other than the owner fails.
    EXPECT_TRUE(deleted == std::thread::id() || deleted == owner) << "the port was deleted on the waiter's thread";
    dlclose(core);
}

TEST_F(LibraryContextTest, AMissingSymbolIsReportedWithTheLoadersMessageEachTime) {
    onFreshThread([&] {
        const auto port = std::make_shared<ManualPort>();
        // The second round expects the same full text, so the first failure must not use up or
        // replace the loader's message.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                // libm can be opened but lacks the handshake symbol, so the error comes from the
                // lookup and not from loading.
                LibraryContext::init(ContextOrigin::main, "libm.so.6", port);
                ADD_FAILURE() << "libm has no SIP core";
            } catch (const ArgumentError& error) {
                const std::string message = error.what();
                EXPECT_TRUE(message.starts_with(kResolveFailure)) << message;
                EXPECT_TRUE(message.ends_with("undefined symbol: telvox_hostvm_dl_initialize")) << message;
            }
        }
    });
}

TEST_F(LibraryContextTest, ACallBeforeInitFailsAndTheThreadKeepsTheDefaultLibrary) {
    onFreshThread([&] {
        EXPECT_THROW(LibraryContext::contextId(), NotInitializedError);
        // "libtelvox.so" is not installed here, so the default library is the
        // process, which holds the fake core this test links.
        const telvox_handle text = stringToFfi("");
        EXPECT_EQ(stringFromFfi(text), "");
        stringReleaseFfiHandle(text);
        // Naming another library later does not move the thread's lookups.
        LibraryContext::init(ContextOrigin::spawned, "libm.so.6", std::make_shared<ManualPort>());
        // Init with libm fails in the test above; here it succeeds because the earlier text call
        // already tied this thread to the default library.
        EXPECT_GT(LibraryContext::contextId(), 0);
    });
    expectNoHandleLeftAndNoProblem();
}

}  // namespace
