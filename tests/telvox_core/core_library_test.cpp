/*
 * Exercises the core library through the functions it exports, loaded at run time by the fixture.
 * The tests cover the version handshake, strings, integers and lists held by handle, the wrapper
 * cache, and the path of an engine event from its queue to a receiver. Tests that need a context
 * call openContext first, which does the handshake and then opens the callback queue. Handles
 * belong to the caller and are given back through the matching release function. The test that
 * starts the engine has to run last, because an earlier one depends on the engine not being up.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/telvox_core/loaded_core.h"

namespace sym = telvox_core::symbols;

namespace {

class CoreLibrary : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running with function pointers that could not
    // be looked up.
    void SetUp() override { ASSERT_TRUE(core.loaded()) << dlerror(); }

    // Accepts the host with a short wait so that time-outs come quickly.
    int32_t openContext() {
        const telvox_host_abi host{TELVOX_CORE_ABI_VERSION, sizeof(telvox_host_abi), 20};
        EXPECT_EQ(core.get<sym::telvox_hostvm_dl_initialize>()(&host), 1);
        // The context belongs to the calling thread. The wrapper cache test depends on this when
        // its worker calls openContext and gets a context separate from the main one.
        return core.get<sym::telvox_library_callbacks_queue_init>()(1);
    }

    // Takes over the handle: the text is copied out first, then the handle is released, so the
    // caller must not use it again.
    std::string readString(telvox_handle string) {
        std::string value = core.get<sym::telvox_std_string_get_value>()(string);
        core.get<sym::telvox_std_string_release_handle>()(string);
        return value;
    }

    LoadedCore core{TELVOX_CORE_LIBRARY};
};

TEST_F(CoreLibrary, HandshakeAcceptsOnlyItsOwnInterfaceVersion) {
    const auto handshake = core.get<sym::telvox_hostvm_dl_initialize>();
    struct Case {
        const char* what;
        telvox_host_abi host;
        int32_t answer;
    };
    // The version must match exactly, so one below and one above are both refused. The last case
    // has the right version but claims a size of 4 bytes, less than the full structure, and is
    // refused too.
    const std::vector<Case> cases = {
        {"this version", {TELVOX_CORE_ABI_VERSION, sizeof(telvox_host_abi), 0}, 1},
        {"an older version", {TELVOX_CORE_ABI_VERSION - 1, sizeof(telvox_host_abi), 0}, 0},
        {"a newer version", {TELVOX_CORE_ABI_VERSION + 1, sizeof(telvox_host_abi), 0}, 0},
        {"a truncated description", {TELVOX_CORE_ABI_VERSION, 4, 0}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(handshake(&c.host), c.answer) << c.what;
    EXPECT_EQ(handshake(nullptr), 0);
}

TEST_F(CoreLibrary, StringsAreCopiedInAndReadBackAsUtf8) {
    const auto create = core.get<sym::telvox_std_string_create_handle>();
    std::string text = "Звонок №5 ☎";
    const telvox_handle string = create(text.c_str());
    text.assign(text.size(), 'x');  // the core keeps its own copy
    // Non-ASCII text must come back byte for byte, even though the source buffer has been
    // overwritten.
    EXPECT_EQ(readString(string), "Звонок №5 ☎");
    EXPECT_EQ(readString(create("")), "");
    core.get<sym::telvox_std_string_release_handle>()(nullptr);
}

TEST_F(CoreLibrary, NullableIntegersKeepTheirValueAndNullIsReleasable) {
    const telvox_handle seven = core.get<sym::telvox_Int_create_handle_nullable>()(7);
    EXPECT_EQ(core.get<sym::telvox_Int_get_value_nullable>()(seven), 7);
    core.get<sym::telvox_Int_release_handle_nullable>()(seven);
    // Releasing a null handle must be accepted, so callers need no check for an absent value.
    core.get<sym::telvox_Int_release_handle_nullable>()(nullptr);
}

TEST_F(CoreLibrary, IntegerListsWalkInInsertionOrder) {
    const auto walk = [&](telvox_handle list) {
        std::vector<int32_t> values;
        const telvox_handle iterator = core.get<sym::telvox_telvox_coreListOf_Int_iterator>()(list);
        // Validity is asked of the list and the iterator together, before each read. For an empty
        // list the first answer is 0, so nothing is read. The iterator has a handle of its own,
        // released while the list still exists.
        while (core.get<sym::telvox_telvox_coreListOf_Int_iterator_is_valid>()(list, iterator) != 0) {
            values.push_back(core.get<sym::telvox_telvox_coreListOf_Int_iterator_get>()(iterator));
            core.get<sym::telvox_telvox_coreListOf_Int_iterator_increment>()(iterator);
        }
        core.get<sym::telvox_telvox_coreListOf_Int_iterator_release_handle>()(iterator);
        return values;
    };
    const telvox_handle list = core.get<sym::telvox_telvox_coreListOf_Int_create_handle>()();
    EXPECT_EQ(walk(list), std::vector<int32_t>{});
    // Neither sorted nor free of zero, so a list that reordered its values or took 0 for the end
    // would be noticed.
    for (int32_t value : {3, 0, 2}) core.get<sym::telvox_telvox_coreListOf_Int_insert>()(list, value);
    EXPECT_EQ(walk(list), (std::vector<int32_t>{3, 0, 2}));
    core.get<sym::telvox_telvox_coreListOf_Int_release_handle>()(list);
}

TEST_F(CoreLibrary, WrappersAreCachedPerContextAndDroppedWithTheirHandle) {
    const int32_t mainContext = openContext();
    const telvox_handle endpoint = core.get<sym::telvox_pjproject_binds_Endpoint_make>()(mainContext);
    ASSERT_NE(endpoint, nullptr);
    // A second handle to the same object. It lets the test look up the wrapper by object and still
    // query the cache after the first handle is gone.
    const telvox_handle sameObject = core.get<sym::telvox_pjproject_binds_Endpoint_copy_handle>()(endpoint);
    const auto cache = core.get<sym::telvox_cache_hostvm_handle>();
    const auto cached = core.get<sym::telvox_get_cached_hostvm_handle>();
    // Only the addresses of these two integers matter; they stand in for host objects.
    int mainWrapper = 0;
    int fallback = 0;

    // With nothing cached, the lookup returns the fallback it was given.
    EXPECT_EQ(cached(sameObject, &fallback), &fallback);
    cache(endpoint, mainContext, &mainWrapper);
    // Ties the cached wrapper to this handle in this context, which is why releasing the handle
    // further down removes the entry.
    core.get<sym::telvox_pjproject_binds_Endpoint_register_finalizer>()(endpoint, mainContext, &mainWrapper);
    EXPECT_EQ(cached(sameObject, &fallback), &mainWrapper) << "any handle to the object finds its wrapper";

    // Starts as the wrapper that the worker must not find, so the check fails if the worker never
    // stores a result. The join below makes the read safe from a data race.
    telvox_host_ref seenByWorker = &mainWrapper;
    std::thread worker([&] {
        openContext();
        seenByWorker = cached(sameObject, &fallback);
    });
    worker.join();
    EXPECT_EQ(seenByWorker, &fallback) << "another thread's context has its own wrappers";

    core.get<sym::telvox_pjproject_binds_Endpoint_release_handle>()(endpoint);
    EXPECT_EQ(cached(sameObject, &fallback), &fallback) << "releasing the wrapper's handle forgets the wrapper";
    core.get<sym::telvox_pjproject_binds_Endpoint_release_handle>()(sameObject);
}

// Needs no lock, because the callback runs inside execute_callbacks on the same thread that reads
// these fields.
struct Delivery {
    int calls = 0;
    std::thread::id thread;
};

uint8_t recordEndpointReady(telvox_host_ref receiver) {
    auto* delivery = static_cast<Delivery*>(receiver);
    ++delivery->calls;
    delivery->thread = std::this_thread::get_id();
    return TELVOX_CALLBACK_OK;
}

// One template serves every slot of create_proxy that the test does not watch, whatever arguments
// the slot takes.
template <typename... Arguments>
uint8_t ignoreEvent(telvox_host_ref, Arguments...) {
    return TELVOX_CALLBACK_OK;
}

// Before the test below, which starts the process's one engine.
TEST_F(CoreLibrary, ARefusedDocumentIsAnsweredWithTheReasonAndNoCallIsMadeWithoutTheEngine) {
    const int32_t context = openContext();
    const telvox_handle endpoint = core.get<sym::telvox_pjproject_binds_Endpoint_make>()(context);
    const telvox_handle config =
        core.get<sym::telvox_std_string_create_handle>()(R"({"EpConfig": {"LogConfig": {"level": "3"}}})");
    const telvox_handle path = core.get<sym::telvox_std_string_create_handle>()("/usr/bin/corvala");
    const telvox_handle refusal =
        core.get<sym::telvox_pjproject_binds_Endpoint_init__String_String>()(endpoint, context, config, path);
    ASSERT_NE(refusal, nullptr);
    // Reading the reason also releases its handle, so there is no separate release for it below.
    EXPECT_EQ(readString(refusal),
              "endpoint configuration refused: EpConfig.LogConfig.level: expected a non-negative integer");
    core.get<sym::telvox_std_string_release_handle>()(config);
    core.get<sym::telvox_std_string_release_handle>()(path);
    core.get<sym::telvox_pjproject_binds_Endpoint_release_handle>()(endpoint);

    const telvox_handle account = core.get<sym::telvox_pjproject_binds_Account_make>()(context);
    // The refused document left the engine unstarted, so making a call yields a null handle even
    // with a valid account.
    EXPECT_EQ(core.get<sym::telvox_pjproject_binds_Call_make__Account_Int_>()(context, account, nullptr), nullptr);
    core.get<sym::telvox_pjproject_binds_Account_release_handle>()(account);
}

TEST_F(CoreLibrary, WaitReportsTimeOutThenQueuedCallbacksThenStop) {
    const int32_t context = openContext();
    const auto wait = core.get<sym::telvox_library_wait_for_callbacks>();
    // The queue is still empty, so this returns after the short wait of 20 set in openContext.
    EXPECT_EQ(wait(context), TELVOX_WAIT_TIMED_OUT);

    Delivery delivery;
    const telvox_handle proxy = core.get<sym::telvox_pjproject_binds_AppStateInterface_create_proxy>()(
        1, context, &delivery, recordEndpointReady, ignoreEvent, ignoreEvent, ignoreEvent, ignoreEvent,
        ignoreEvent, ignoreEvent, ignoreEvent, ignoreEvent, ignoreEvent, ignoreEvent, ignoreEvent);
    core.get<sym::telvox_pjproject_binds_Endpoint_setAppState__AppStateInterface>()(context, proxy);
    // The engine keeps reporting to the receiver after the test has released its own proxy handle.
    core.get<sym::telvox_pjproject_binds_AppStateInterface_release_handle>()(proxy);

    // Starting the engine makes it report endpointReady to the receiver's context.
    const telvox_handle endpoint = core.get<sym::telvox_pjproject_binds_Endpoint_make>()(context);
    const telvox_handle config = core.get<sym::telvox_std_string_create_handle>()(
        R"({"EpConfig": {"LogConfig": {"level": 0}, "CoreConfig": {"audioDevices": "null"}}})");
    const telvox_handle path = core.get<sym::telvox_std_string_create_handle>()("/usr/bin/corvala");
    core.get<sym::telvox_pjproject_binds_Endpoint_init__String_String>()(endpoint, context, config, path);
    core.get<sym::telvox_std_string_release_handle>()(config);
    core.get<sym::telvox_std_string_release_handle>()(path);
    core.get<sym::telvox_pjproject_binds_Endpoint_release_handle>()(endpoint);

    // The engine starts on its own thread; waits may time out before it is up.
    std::thread waiter([&] {
        // Waits on a thread other than the one that opened the context, as a host's waiter would.
        // Each wait is short, so the loop repeats it until something arrives or 20 seconds have
        // passed.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Must begin as a time-out, or the loop would not be entered.
        uint8_t result = TELVOX_WAIT_TIMED_OUT;
        while (result == TELVOX_WAIT_TIMED_OUT && std::chrono::steady_clock::now() < deadline) result = wait(context);
        EXPECT_EQ(result, TELVOX_WAIT_HAS_INCOMING);
    });
    waiter.join();
    EXPECT_EQ(delivery.calls, 0) << "waiting never runs callbacks";
    // Runs the queued callback on the calling thread, so the recorded thread is the test's own and
    // not the waiter's or the engine's.
    core.get<sym::telvox_library_execute_callbacks>()(context);
    EXPECT_EQ(delivery.calls, 1);
    EXPECT_EQ(delivery.thread, std::this_thread::get_id());
    EXPECT_EQ(wait(context), TELVOX_WAIT_TIMED_OUT) << "a batch is announced once";

    // After the stop, a wait reports that the queue has ended instead of timing out, which lets a
    // waiter leave its loop.
    core.get<sym::telvox_library_stop_callbacks>()(context);
    EXPECT_EQ(wait(context), TELVOX_WAIT_STOPPED);
}

}  // namespace
