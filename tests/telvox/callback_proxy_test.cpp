/*
 * Events are queued in the fake core, announced through the manual port and run on the test's
 * thread, where the binding turns the core's values into the app's types and calls a receiver that
 * writes down what it got. The table from cases() supplies each event with its expected text and,
 * where a bad value can be built, a variant that fails to convert. A receiver has to be registered
 * with Endpoint::setAppState before an event is queued for it, and handle counts are compared only
 * after the fresh thread has closed its context.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "telvox/pjproject_binds/account.h"
#include "telvox/pjproject_binds/app_state_interface.h"
#include "telvox/pjproject_binds/call.h"
#include "telvox/pjproject_binds/endpoint.h"
#include "tests/support/error_log.h"
#include "tests/telvox/binding_fixture.h"

namespace fake = telvox_core::fake;
using namespace telvox;
using namespace telvox;
using telvox_core::ObjectClass;

namespace {

// Records what reaches the app, and throws when told to.
class RecordingReceiver final : public AppStateInterface {
public:
    // The thread id is stored with the event because name and text alone could not show whether
    // the callback ran on the owner thread.
    struct Event {
        std::string name;
        std::thread::id thread;
        std::string detail;
    };

    void endpointReady() override { record("endpointReady", ""); }
    void onRegState(const OnRegStateParam& param, const std::shared_ptr<Account>& account,
                    const AccountInfo& info) override {
        record("onRegState", param.reason + (account ? " account " : " ") + info.uri);
    }
    void onCallState(const std::shared_ptr<Call>& call, const CallInfo& info) override {
        record("onCallState", (call ? "call " : "") + info.remoteUri);
    }
    void onVideoFormatChanged(int32_t windowId, const MediaFmtChangedEvent& event) override {
        record("onVideoFormatChanged", std::to_string(windowId) + " " + std::to_string(event.newWidth));
    }
    void onMediaState(const std::shared_ptr<Call>& call, const CallInfo& info) override {
        record("onMediaState", (call ? "call " : "") + info.remoteUri);
    }
    void onBuddyStateChange(const BuddyInfo& info) override { record("onBuddyStateChange", info.uri); }
    void onBuddyNotify(const BuddyInfo& info, const OnBuddyNotifyParam& param) override {
        record("onBuddyNotify", info.event + " " + param.msg);
    }
    void onCallTransferStatus(const CallInfo& info, const OnCallTransferStatusParam& param) override {
        record("onCallTransferStatus", info.remoteUri + " " + param.reason);
    }
    void newTransferringCall(const CallInfo& info, const std::shared_ptr<Call>& call) override {
        record("newTransferringCall", info.remoteUri + (call ? " call" : ""));
    }
    void newReplacedCall(const CallInfo& info, const std::shared_ptr<Call>& call) override {
        record("newReplacedCall", info.remoteUri + (call ? " call" : ""));
    }
    void onCallMediaTransportState(const CallInfo& info, const OnCallMediaTransportStateParam& param) override {
        record("onCallMediaTransportState", info.remoteUri + " " + std::to_string(param.medIdx));
    }
    void onInstantMessage(const OnInstantMessageParam& param) override {
        record("onInstantMessage", param.msgBody + " " + param.rdata.wholeMsg);
    }

    std::vector<Event> events;
    // Read when the callback arrives, not when its event is queued, so it may be set at any time
    // before the port runs the action.
    bool fail = false;

private:
    // Throws before anything is stored, so a failing receiver leaves the events empty, just as a
    // failed conversion does, and one check covers both.
    void record(const char* name, std::string detail) {
        if (fail) throw std::runtime_error("the receiver failed");
        events.push_back({name, std::this_thread::get_id(), std::move(detail)});
    }
};

// State 5 converts. The bad rows pass 7 or 8 instead, which spoils one field of an otherwise valid
// record.
telvox_core::CallInfo callInfo(uint32_t state = 5) {
    telvox_core::CallInfo info;
    info.remoteUri = "sip:101@pbx.example";
    info.state = state;
    return info;
}

// The default subState of 4 converts, and 7 is the value that the bad rows use to make the
// conversion fail.
telvox_core::BuddyInfo buddyInfo(uint32_t subState = 4) {
    telvox_core::BuddyInfo info;
    info.uri = "sip:102@pbx.example";
    info.event = "presence";
    info.subState = subState;
    return info;
}

// The event name doubles as the receiver's method name and as part of the core's problem text, so
// it must match both exactly.
struct Case {
    const char* event;
    std::function<void()> queueGood;
    const char* detail;
    // Queues the event so that converting it fails; without one the
    // receiver is made to throw instead.
    std::function<void()> queueBad;
};

// The rows copy the records, since these locals end with the function. The event sink alone is
// held by reference, so it has to outlive the table and the fake::reset() that runs after the
// table is built.
std::vector<Case> cases() {
    // A function instead of a ready handle: each queued event gets a Call object of its own, made
    // after fake::reset(), and a row whose function never runs leaves no handle behind.
    auto call = [] { return fake::newObject(ObjectClass::Call); };
    auto& sink = fake::events();
    telvox_core::OnRegStateParam reg;
    reg.reason = "OK";
    reg.code = 200;
    telvox_core::AccountInfo account;
    account.uri = "sip:100@pbx.example";
    // The bad records are copies of the good ones with one number changed, so a failure can come
    // from that field alone.
    telvox_core::OnRegStateParam badReg = reg;
    badReg.code = 199;
    telvox_core::MediaFmtChangedEvent format;
    format.newWidth = 640;
    telvox_core::OnBuddyNotifyParam notify;
    notify.msg = "<presence/>";
    telvox_core::OnCallTransferStatusParam transfer;
    transfer.reason = "Trying";
    transfer.statusCode = 100;
    telvox_core::OnCallTransferStatusParam badTransfer = transfer;
    badTransfer.statusCode = 607;
    telvox_core::OnCallMediaTransportStateParam transport;
    transport.medIdx = 1;
    telvox_core::OnCallMediaTransportStateParam badTransport = transport;
    badTransport.state = 6;
    telvox_core::OnInstantMessageParam message;
    message.msgBody = "hello";
    message.rdata.wholeMsg = "MESSAGE sip:100@pbx.example SIP/2.0";
    // In onMediaState and newTransferringCall the bad variant is an empty object reference beside
    // a valid record; the other bad variants carry a number that does not convert. Three rows have
    // no bad variant and rely on the throwing receiver.
    return {
        {"endpointReady", [&sink] { sink.endpointReady(); }, "", nullptr},
        {"onRegState",
         [=, &sink] { sink.onRegState(reg, fake::newObject(ObjectClass::Account), account); },
         "OK account sip:100@pbx.example",
         [=, &sink] { sink.onRegState(badReg, fake::newObject(ObjectClass::Account), account); }},
        {"onCallState", [=, &sink] { sink.onCallState(call(), callInfo()); }, "call sip:101@pbx.example",
         [=, &sink] { sink.onCallState(call(), callInfo(7)); }},
        {"onVideoFormatChanged", [=, &sink] { sink.onVideoFormatChanged(3, format); }, "3 640", nullptr},
        {"onMediaState", [=, &sink] { sink.onMediaState(call(), callInfo()); }, "call sip:101@pbx.example",
         [&sink] { sink.onMediaState(telvox_core::ObjectRef{}, callInfo()); }},
        {"onBuddyStateChange", [&sink] { sink.onBuddyStateChange(buddyInfo()); }, "sip:102@pbx.example",
         [&sink] { sink.onBuddyStateChange(buddyInfo(7)); }},
        {"onBuddyNotify", [=, &sink] { sink.onBuddyNotify(buddyInfo(), notify); }, "presence <presence/>",
         [=, &sink] { sink.onBuddyNotify(buddyInfo(7), notify); }},
        {"onCallTransferStatus", [=, &sink] { sink.onCallTransferStatus(callInfo(), transfer); },
         "sip:101@pbx.example Trying", [=, &sink] { sink.onCallTransferStatus(callInfo(), badTransfer); }},
        {"newTransferringCall", [=, &sink] { sink.newTransferringCall(callInfo(), call()); },
         "sip:101@pbx.example call", [&sink] { sink.newTransferringCall(callInfo(), telvox_core::ObjectRef{}); }},
        {"newReplacedCall", [=, &sink] { sink.newReplacedCall(callInfo(), call()); }, "sip:101@pbx.example call",
         [=, &sink] { sink.newReplacedCall(callInfo(8), call()); }},
        {"onCallMediaTransportState", [=, &sink] { sink.onCallMediaTransportState(callInfo(), transport); },
         "sip:101@pbx.example 1", [=, &sink] { sink.onCallMediaTransportState(callInfo(), badTransport); }},
        {"onInstantMessage", [=, &sink] { sink.onInstantMessage(message); },
         "hello MESSAGE sip:100@pbx.example SIP/2.0", nullptr},
    };
}

class CallbackProxy : public BindingTest {};

TEST_F(CallbackProxy, EachEntryConvertsItsArgumentsAndCallsTheReceiverOnTheOwnerThread) {
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.event);
        // Clears what the previous row recorded, so that its calls and problems are not counted
        // against this one.
        fake::reset();
        onFreshThread([&] {
            const auto port = initOverFake();
            const auto receiver = std::make_shared<RecordingReceiver>();
            Endpoint::setAppState(*receiver);
            c.queueGood();
            // Queuing alone does not call the receiver. The action posted to the port does, and it
            // runs here, on the thread that the last check compares with.
            ASSERT_TRUE(port->runNext());
            ASSERT_EQ(receiver->events.size(), 1u);
            EXPECT_EQ(receiver->events[0].name, c.event);
            EXPECT_EQ(receiver->events[0].detail, c.detail);
            EXPECT_EQ(receiver->events[0].thread, std::this_thread::get_id());
        });
        // Has to follow onFreshThread(), because handles still held by the thread's context are
        // let go when that context closes.
        expectNoHandleLeftAndNoProblem();
    }
}

TEST_F(CallbackProxy, AFailedConversionOrReceiverAnswersFailureAfterReleasingEveryHandleAndSaysWhy) {
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.event);
        fake::reset();
        // Lives outside the fresh thread's body so that its messages can still be read after the
        // thread has been joined.
        const ErrorLog errors;
        onFreshThread([&] {
            const auto port = initOverFake();
            const auto receiver = std::make_shared<RecordingReceiver>();
            Endpoint::setAppState(*receiver);
            if (c.queueBad) {
                c.queueBad();
            } else {
                // The good event is used here, so conversion succeeds and the exception comes from
                // the receiver itself.
                receiver->fail = true;
                c.queueGood();
            }
            // The action returns normally although the callback failed. An exception that escaped
            // it would be rethrown by onFreshThread() and end the test.
            ASSERT_TRUE(port->runNext());
            EXPECT_TRUE(receiver->events.empty()) << "the event is lost to the app";
        });
        const std::vector<std::string>& reported = errors.messages;
        ASSERT_EQ(reported.size(), 1u) << "to the window's log, not the console";
        EXPECT_THAT(reported[0], ::testing::StartsWith("telvox: a callback of the SIP core failed: "));
        // The closing words are known only for the throwing receiver; a failed conversion words
        // its own reason.
        if (!c.queueBad) {
            EXPECT_THAT(reported[0], ::testing::EndsWith("the receiver failed"));
        }
        // The whole list is compared, so the failure answer must be the single problem noted. That
        // is also why the shared check for no problems cannot be used here.
        EXPECT_EQ(fake::problems(),
                  std::vector<std::string>{"the host's " + std::string(c.event) + " callback failed (255)"});
        EXPECT_EQ(fake::liveHandles(), liveBefore);
    }
}

TEST_F(CallbackProxy, RegistrationHandsTheCoreTheReceiverWithItsTokenAndContext) {
    // The counter is compared by difference: with 4 releases before, the two registrations must
    // bring it to 6.
    const auto proxiesReleased = fake::releases("AppStateInterface");
    onFreshThread([&] {
        initOverFake();
        const auto receiver = std::make_shared<RecordingReceiver>();
        Endpoint::setAppState(*receiver);
        // Registering the same receiver again must make a second call to the core and yet reuse
        // the first token.
        Endpoint::setAppState(*receiver);
        const auto registrations = fake::calls("telvox_pjproject_binds_Endpoint_setAppState__AppStateInterface");
        ASSERT_EQ(registrations.size(), 2u);
        const auto& first = std::get<fake::ProxyArgument>(registrations[0].arguments[1]).receiver;
        const auto& second = std::get<fake::ProxyArgument>(registrations[1].arguments[1]).receiver;
        // The core is handed the receiver's own address, not that of a copy, together with the id
        // of the context it was registered in.
        EXPECT_EQ(first->ref, receiver.get());
        EXPECT_EQ(first->context, LibraryContext::contextId());
        EXPECT_EQ(first->token, second->token) << "one token per receiver";
    });
    // Each setAppState() makes a proxy handle of its own, so two registrations mean two releases
    // even though they share a token.
    EXPECT_EQ(fake::releases("AppStateInterface"), proxiesReleased + 2) << "the proxy handle after each call";
    expectNoHandleLeftAndNoProblem();
}

// Run under AddressSanitizer, a callback that reached the destroyed receiver
// would be a use after free.
TEST_F(CallbackProxy, AReceiverUnregistersAsItsLifeEndsAndGetsNoneOfTheCallbacksQueuedForIt) {
    onFreshThread([&] {
        const auto port = initOverFake();
        // Held by a unique_ptr so that the test can end the receiver's life at a chosen moment,
        // between queuing and running.
        auto receiver = std::make_unique<RecordingReceiver>();
        Endpoint::setAppState(*receiver);
        const auto registered = fake::calls("telvox_pjproject_binds_Endpoint_setAppState__AppStateInterface");
        // The token is read while the registration is fresh, to be compared later with the one
        // passed when the receiver unregisters.
        const uint64_t token = std::get<fake::ProxyArgument>(registered.at(0).arguments[1]).receiver->token;
        // All rows are queued for the live receiver, but none is run until it has been destroyed.
        for (const auto& c : cases()) c.queueGood();
        receiver.reset();
        { const RecordingReceiver neverRegistered; }
        // The first wait uses the long default limit, because at least one announcement must come.
        // The later waits are short, since they end by finding nothing.
        ASSERT_TRUE(port->runNext()) << "a wake-up for the queued callbacks";
        while (port->runNext(50ms)) {
            // The waiter may have announced the callbacks in several batches.
        }
        // Queued after the receiver unregistered, so the core must drop the event without waking
        // the port.
        fake::events().endpointReady();
        EXPECT_FALSE(port->runNext(50ms)) << "nothing is queued once the receiver is gone";

        const auto cleared = fake::calls("telvox_pjproject_binds_Endpoint_clearAppState__AppStateInterface");
        ASSERT_EQ(cleared.size(), 1u) << "a receiver that never registered does not unregister";
        // Unregistering names the receiver by context id and token, the same pair that the
        // registration gave to the core.
        EXPECT_EQ(cleared[0].arguments,
                  (std::vector<fake::Argument>{int64_t{LibraryContext::contextId()}, static_cast<int64_t>(token)}));
    });
    expectNoHandleLeftAndNoProblem();
}

}  // namespace
