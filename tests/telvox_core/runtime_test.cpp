// The core's runtime (queues, events, handles, records), exercised through
// the fake core, which carries the same runtime.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "telvox_core/exports/declarations.h"
#include "tests/support/fake_telvox_core/fake_core.h"

namespace fake = telvox_core::fake;
using telvox_core::CallInfo;
using telvox_core::CallMediaInfo;
using telvox_core::ObjectClass;

namespace {

// The fixture passes the address of its one Received to the proxy, and each callback gets that
// address back as its receiver, so the object must stay in place while a receiver is registered.
// It needs no lock here, because the callbacks run inside telvox_library_execute_callbacks, which
// these tests call on their own thread.
struct Received {
    std::vector<std::string> events;
    // Each onCallState overwrites this handle and the next without releasing the previous pair. A
    // test that provokes the event has to release both, or its live handle count stays too high.
    telvox_handle call = nullptr;
    telvox_handle info = nullptr;
    // Returned by endpointReady and onCallState; otherEvent answers OK whatever is set here.
    uint8_t answer = TELVOX_CALLBACK_OK;
    // Run by endpointReady after it has noted its event, which lets a test act from within a round
    // of callbacks.
    std::function<void()> whileRunning;
};

Received* receivedBy(telvox_host_ref receiver) {
    return static_cast<Received*>(receiver);
}

uint8_t endpointReady(telvox_host_ref receiver) {
    auto* received = receivedBy(receiver);
    received->events.push_back("endpointReady");
    // Calling an empty std::function throws, and most tests leave this one unset.
    if (received->whileRunning) received->whileRunning();
    return received->answer;
}

uint8_t onCallState(telvox_host_ref receiver, telvox_handle call, telvox_handle info) {
    auto* received = receivedBy(receiver);
    received->events.push_back("onCallState");
    received->call = call;
    received->info = info;
    return received->answer;
}

// One body fits the callback slots of differing signatures, since the argument types are deduced
// from each slot. The arguments are discarded unread, so a handle among them would not be released
// here; an event that carries one needs a callback of its own, as onCallState has.
template <typename... Arguments>
uint8_t otherEvent(telvox_host_ref receiver, Arguments...) {
    receivedBy(receiver)->events.push_back("other");
    return TELVOX_CALLBACK_OK;
}

class Runtime : public testing::Test {
protected:
    // The reset comes before the count, so that liveBefore is the baseline for this test alone.
    // Tests that balance their handles compare against it at the end.
    void SetUp() override {
        fake::reset();
        liveBefore = fake::liveHandles();
        context = telvox_library_callbacks_queue_init(1);
    }

    // Registers the three callbacks under token 1, the number that clearAppState must later be
    // given together with the context. The proxy handle is released straight after it has been
    // set: the registration doesn't depend on the host keeping its handle, and keeping it would
    // upset the live count.
    void registerReceiver() {
        // The callbacks are matched by position: endpointReady is first and onCallState third.
        const telvox_handle proxy = telvox_pjproject_binds_AppStateInterface_create_proxy(
            1, context, &received, endpointReady, otherEvent, onCallState, otherEvent, otherEvent, otherEvent,
            otherEvent, otherEvent, otherEvent, otherEvent, otherEvent, otherEvent);
        telvox_pjproject_binds_Endpoint_setAppState__AppStateInterface(context, proxy);
        telvox_pjproject_binds_AppStateInterface_release_handle(proxy);
    }

    // Takes over the string handle, so the caller must not use or release it afterwards. The
    // characters are copied into a std::string first, because the pointer from get_value belongs
    // to the string being released.
    std::string text(telvox_handle string) {
        std::string value = telvox_std_string_get_value(string);
        telvox_std_string_release_handle(string);
        return value;
    }

    std::size_t liveBefore = 0;
    int32_t context = 0;
    Received received;
};

TEST_F(Runtime, ABlockedWaiterWakesWhenACallbackIsQueued) {
    registerReceiver();
    uint8_t result = 0;
    // The event below may be queued before or after this thread starts to wait, and the result has
    // to be the same. The receiver is registered first, since an event without one is dropped and
    // would give the waiter nothing to wake for. The join orders the write to result before its
    // read.
    std::thread waiter([&] { result = telvox_library_wait_for_callbacks(context); });
    fake::events().endpointReady();
    waiter.join();
    EXPECT_EQ(result, TELVOX_WAIT_HAS_INCOMING);
    telvox_library_execute_callbacks(context);
    EXPECT_EQ(received.events, std::vector<std::string>{"endpointReady"});
}

TEST_F(Runtime, EventsBeforeAReceiverIsRegisteredAreDropped) {
    fake::events().endpointReady();
    registerReceiver();
    // Executing after the registration shows that nothing was saved up for a later receiver.
    telvox_library_execute_callbacks(context);
    EXPECT_TRUE(received.events.empty());
}

TEST_F(Runtime, OnlyTheRegisteredReceiverUnregistersAndWhatWasQueuedForItIsDropped) {
    registerReceiver();  // token 1
    fake::events().endpointReady();
    // Token and context must both match: this call has the right context with the wrong token, the
    // next the right token with the wrong context.
    telvox_pjproject_binds_Endpoint_clearAppState__AppStateInterface(context, 2);
    telvox_pjproject_binds_Endpoint_clearAppState__AppStateInterface(context + 1, 1);
    telvox_library_execute_callbacks(context);
    EXPECT_EQ(received.events, std::vector<std::string>{"endpointReady"}) << "another token or context changes nothing";

    // The list still holds the entry from the first round, so finding it unchanged means that
    // neither of these two events arrived.
    fake::events().endpointReady();
    telvox_pjproject_binds_Endpoint_clearAppState__AppStateInterface(context, 1);
    fake::events().endpointReady();
    telvox_library_execute_callbacks(context);
    EXPECT_EQ(received.events, std::vector<std::string>{"endpointReady"}) << "queued before and after";
}

TEST_F(Runtime, CallbacksQueuedWhileExecutingRunInTheNextRound) {
    registerReceiver();
    // Queues a second event while the first is being delivered. A round runs only what was queued
    // when it began, so the list has one entry after the first execute and two after the second.
    // Draining until empty instead could go on without end if a callback kept queueing.
    received.whileRunning = [] { fake::events().onCallState(fake::newObject(ObjectClass::Call), CallInfo{}); };
    fake::events().endpointReady();
    telvox_library_execute_callbacks(context);
    EXPECT_EQ(received.events, std::vector<std::string>{"endpointReady"});
    telvox_library_execute_callbacks(context);
    EXPECT_EQ(received.events, (std::vector<std::string>{"endpointReady", "onCallState"}));
    telvox_pjproject_binds_Call_release_handle(received.call);
    telvox_pjproject_binds_CallInfo_release_handle(received.info);
}

TEST_F(Runtime, CallbacksHandTheReceiverFreshHandlesItOwns) {
    registerReceiver();
    CallInfo info;
    info.id = 4;
    info.state = 7;  // passed on as it is: the host validates
    info.remoteUri = "sip:101@pbx.example";
    info.remOfferer = 2;
    info.media = {CallMediaInfo{.index = 0, .type = 1, .dir = 3, .status = 1, .audioConfSlot = 2,
                                .videoIncomingWindowId = -1, .videoCapDev = -1}};
    fake::events().onCallState(fake::newObject(ObjectClass::Call), info);
    telvox_library_execute_callbacks(context);
    // Stops here if the callback never ran, as everything below reads through this handle.
    ASSERT_NE(received.info, nullptr);

    EXPECT_EQ(telvox_pjproject_binds_CallInfo_get_field_id(received.info), 4);
    EXPECT_EQ(telvox_pjproject_binds_CallInfo_get_field_state(received.info), 7u);
    EXPECT_EQ(telvox_pjproject_binds_CallInfo_get_field_remOfferer(received.info), 2);
    EXPECT_EQ(text(telvox_pjproject_binds_CallInfo_get_field_remoteUri(received.info)), "sip:101@pbx.example");
    // The list, its iterator and the element taken from it are three separate handles, each with
    // its own release.
    const telvox_handle media = telvox_pjproject_binds_CallInfo_get_field_media(received.info);
    const telvox_handle iterator = telvox_telvox_coreListOf_pjproject_binds_CallMediaInfo_iterator(media);
    ASSERT_NE(telvox_telvox_coreListOf_pjproject_binds_CallMediaInfo_iterator_is_valid(media, iterator), 0);
    const telvox_handle stream = telvox_telvox_coreListOf_pjproject_binds_CallMediaInfo_iterator_get(iterator);
    EXPECT_EQ(telvox_pjproject_binds_CallMediaInfo_get_field_dir(stream), 3u);
    EXPECT_EQ(telvox_pjproject_binds_CallMediaInfo_get_field_audioConfSlot(stream), 2);
    telvox_pjproject_binds_CallMediaInfo_release_handle(stream);
    // The list has a single element, so one step takes the iterator past the end.
    telvox_telvox_coreListOf_pjproject_binds_CallMediaInfo_iterator_increment(iterator);
    EXPECT_EQ(telvox_telvox_coreListOf_pjproject_binds_CallMediaInfo_iterator_is_valid(media, iterator), 0);
    telvox_telvox_coreListOf_pjproject_binds_CallMediaInfo_iterator_release_handle(iterator);
    telvox_telvox_coreListOf_pjproject_binds_CallMediaInfo_release_handle(media);

    telvox_pjproject_binds_Call_release_handle(received.call);
    telvox_pjproject_binds_CallInfo_release_handle(received.info);
    // Six handles have been given back by now: the remoteUri string inside text(), the stream, the
    // iterator, the list, the call and the info.
    EXPECT_EQ(fake::liveHandles(), liveBefore);
    EXPECT_TRUE(fake::problems().empty());
}

// The failure doesn't reach the caller of execute_callbacks as an exception; it is recorded as a
// problem that names the callback.
TEST_F(Runtime, AFailedCallbackIsReported) {
    registerReceiver();
    received.answer = TELVOX_CALLBACK_FAILED;
    fake::events().endpointReady();
    telvox_library_execute_callbacks(context);
    EXPECT_EQ(fake::problems(), std::vector<std::string>{"the host's endpointReady callback failed (255)"});
}

TEST_F(Runtime, HandlesTheHostGetsWrongAreReportedNotFollowed) {
    const telvox_handle string = telvox_std_string_create_handle("x");
    telvox_std_string_release_handle(string);
    telvox_std_string_release_handle(string);
    const telvox_handle list = telvox_telvox_coreListOf_Int_create_handle();
    // A getter given a wrong handle still returns a readable empty string, not null.
    EXPECT_STREQ(telvox_std_string_get_value(list), "");
    telvox_pjproject_binds_CallInfo_release_handle(list);
    EXPECT_EQ(telvox_pjproject_binds_CallInfo_get_field_id(nullptr), 0);
    // The list must have survived the CallInfo release above. Had that freed it, this call would
    // add a fifth problem to the four expected.
    telvox_telvox_coreListOf_Int_release_handle(list);

    EXPECT_EQ(fake::problems(),
              (std::vector<std::string>{
                  "telvox_std_string_release_handle: unknown or already released handle",
                  "telvox_std_string_get_value: handle of the wrong type ListOf_Int",
                  "telvox_pjproject_binds_CallInfo_release_handle: handle of the wrong type ListOf_Int",
                  "telvox_pjproject_binds_CallInfo_get_field_id: null handle",
              }));
    EXPECT_EQ(fake::liveHandles(), liveBefore);
}

TEST_F(Runtime, RecordsBuiltByTheHostKeepTheirFieldsAndNestedValues) {
    // Compared as a difference, so releases counted earlier don't matter.
    const auto releasedBefore = fake::releases("CallOpParam");
    const telvox_handle mediaDir = telvox_telvox_coreListOf_Int_create_handle();
    telvox_telvox_coreListOf_Int_insert(mediaDir, 3);
    const telvox_handle setting = telvox_pjproject_binds_CallSetting_create_handle(1, 0, 1, 0, mediaDir);
    // The nested list is released as soon as the setting exists, and the setting and reason
    // likewise once param does. The reads below therefore show that a record keeps its nested
    // values without the host's handles.
    telvox_telvox_coreListOf_Int_release_handle(mediaDir);
    const telvox_handle reason = telvox_std_string_create_handle("Busy");
    const telvox_handle param = telvox_pjproject_binds_CallOpParam_create_handle(setting, 486, reason, 9);
    telvox_pjproject_binds_CallSetting_release_handle(setting);
    telvox_std_string_release_handle(reason);

    EXPECT_EQ(telvox_pjproject_binds_CallOpParam_get_field_statusCode(param), 486u);
    EXPECT_EQ(text(telvox_pjproject_binds_CallOpParam_get_field_reason(param)), "Busy");
    EXPECT_EQ(telvox_pjproject_binds_CallOpParam_get_field_options(param), 9u);
    const telvox_handle opt = telvox_pjproject_binds_CallOpParam_get_field_opt(param);
    EXPECT_EQ(telvox_pjproject_binds_CallSetting_get_field_flag(opt), 1u);
    const telvox_handle directions = telvox_pjproject_binds_CallSetting_get_field_mediaDir(opt);
    const telvox_handle iterator = telvox_telvox_coreListOf_Int_iterator(directions);
    // An Int element comes back as a plain number, so unlike a CallMediaInfo element it leaves no
    // handle to release.
    EXPECT_EQ(telvox_telvox_coreListOf_Int_iterator_get(iterator), 3);
    telvox_telvox_coreListOf_Int_iterator_release_handle(iterator);
    telvox_telvox_coreListOf_Int_release_handle(directions);
    telvox_pjproject_binds_CallSetting_release_handle(opt);
    telvox_pjproject_binds_CallOpParam_release_handle(param);

    EXPECT_EQ(fake::liveHandles(), liveBefore);
    EXPECT_EQ(fake::releases("CallOpParam"), releasedBefore + 1);
}

}  // namespace
