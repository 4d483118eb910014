/*
 * Tests the app controller against a fake SIP core that records each call with its symbol,
 * arguments and thread. The fixture scripts the core's answers, collects console and error lines,
 * and gives each test a new controller. Tests drive it from the main thread: initTaskExecutor()
 * sets up the worker, configureEndpoint() starts the engine there, and later operations are posted
 * as tasks. What happened is then read from the recorded calls and the collected lines, after
 * waiting where the worker has to catch up.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/console.h"
#include "platform/core/guarded.h"
#include "telvox/app_controller_interface.h"
#include "telvox/errors.h"
#include "telvox/library_context.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_telvox_core/fake_core.h"

namespace fake = telvox_core::fake;
using namespace telvox;
using telvox_core::ObjectClass;
using test_support::awaitTask;
using test_support::waitUntil;

namespace {

// The fake knows the core's functions by their full symbol: Endpoint_make becomes
// telvox_pjproject_binds_Endpoint_make.
std::string symbolOf(const std::string& member) {
    return "telvox_pjproject_binds_" + member;
}

// Makes the interface concrete with callbacks that do nothing; the tests look at the core's calls
// and the output instead.
class TestController final : public AppControllerInterface {
public:
    void onRegState(const OnRegStateParam&, const std::shared_ptr<Account>&, const AccountInfo&) override {}
    void onCallState(const std::shared_ptr<Call>&, const CallInfo&) override {}
    void onVideoFormatChanged(int32_t, const MediaFmtChangedEvent&) override {}
    void onMediaState(const std::shared_ptr<Call>&, const CallInfo&) override {}
    void onBuddyStateChange(const BuddyInfo&) override {}
    void onBuddyNotify(const BuddyInfo&, const OnBuddyNotifyParam&) override {}
    void onCallTransferStatus(const CallInfo&, const OnCallTransferStatusParam&) override {}
    void newTransferringCall(const CallInfo&, const std::shared_ptr<Call>&) override {}
    void newReplacedCall(const CallInfo&, const std::shared_ptr<Call>&) override {}
    void onCallMediaTransportState(const CallInfo&, const OnCallMediaTransportStateParam&) override {}
    void onInstantMessage(const OnInstantMessageParam&) override {}
};

// Lines of the console and of the error sink, written from any thread.
struct Output {
    // Guards both vectors: the sinks append on whichever thread writes the line, while the test
    // reads on the main thread.
    std::mutex mutex;
    std::vector<std::string> console;
    std::vector<std::string> errors;

    // Returns a copy made under the lock, so the test can go through it while the worker keeps
    // writing.
    std::vector<std::string> consoleLines() {
        const std::lock_guard lock(mutex);
        return console;
    }
    std::vector<std::string> errorLines() {
        const std::lock_guard lock(mutex);
        return errors;
    }
};

class AppController : public testing::Test {
protected:
    void SetUp() override {
        fake::reset();
        fake::answerAlways(symbolOf("Endpoint_clientEndpoint_get"),
                           fake::object(fake::newObject(ObjectClass::Endpoint)));
        // The engine starts when told to and reports it, as the real one does.
        fake::onCall(symbolOf("Endpoint_init__String_String"),
                     [](const fake::Call&) { fake::events().endpointReady(); });
        // Both sinks capture the fixture, so TearDown has to take them away before it is
        // destroyed.
        platform::setConsoleSink([this](std::string_view line) {
            const std::lock_guard lock(output.mutex);
            output.console.emplace_back(line);
        });
        platform::setErrorSink([this](std::string_view message) {
            const std::lock_guard lock(output.mutex);
            output.errors.emplace_back(message);
        });
        controller = std::make_unique<TestController>();
    }

    void TearDown() override {
        // The controller goes before the library context is closed, and the sinks go last, so
        // lines written during the shutdown still have a place to land.
        controller.reset();
        LibraryContext::close();
        platform::setConsoleSink(nullptr);
        platform::setErrorSink(nullptr);
    }

    // The order matters: the endpoint is configured on the worker that the first step sets up. The
    // handler from SetUp reports the engine ready from inside the init call.
    void startEngine() {
        awaitTask(controller->initTaskExecutor());
        awaitTask(controller->configureEndpoint("{}"));
    }

    // The engine's start ends with `message` and leaves the controller not ready.
    void expectTheStartToFailWith(const std::string& message) {
        awaitTask(controller->initTaskExecutor());
        try {
            awaitTask(controller->configureEndpoint("{}"));
            ADD_FAILURE() << "the start did not fail";
        } catch (const EngineError& error) {
            EXPECT_EQ(error.what(), message);
        }
        EXPECT_FALSE(controller->isEndpointReady());
        // A failed start must stop before the steps that follow readiness: no thread is registered
        // with the core and no account is made.
        EXPECT_TRUE(fake::calls(symbolOf("Endpoint_libRegisterThread__String")).empty());
        EXPECT_TRUE(fake::calls(symbolOf("Account_make")).empty());
    }

    Output output;
    std::unique_ptr<TestController> controller;
};

// Both refusals are thrown straight to the caller rather than reported by a task. The first comes
// without a worker, the second with a worker but no account yet.
TEST_F(AppController, NothingIsPostedBeforeTheWorkerRunsAndNoCallBeforeTheAccountExists) {
    EXPECT_THROW(controller->answerCall(1), NotInitializedError);
    awaitTask(controller->initTaskExecutor());
    EXPECT_THROW(controller->makeCall("sip:101@pbx.example"), NotInitializedError);
    EXPECT_FALSE(controller->isEndpointReady());
}

// A window that never starts the engine never loads the core.
TEST_F(AppController, TheCoreIsLoadedOnceByTheFirstStepThatNeedsItNotByTheController) {
    const std::vector<std::string> loading = {"telvox_hostvm_dl_initialize", symbolOf("Endpoint_make"),
                                              symbolOf("Endpoint_setAppState__AppStateInterface")};
    // SetUp has already built the controller, so a call found here would come from its
    // constructor.
    for (const auto& symbol : loading) EXPECT_TRUE(fake::calls(symbol).empty()) << symbol;

    controller->loadCore();
    awaitTask(controller->initTaskExecutor());

    for (const auto& symbol : loading) {
        const auto calls = fake::calls(symbol);
        ASSERT_FALSE(calls.empty()) << symbol;
        // The first call of each must come from the thread that called loadCore(), not from the
        // worker that initTaskExecutor() sets up afterwards.
        EXPECT_EQ(calls[0].thread, std::this_thread::get_id()) << symbol;
    }
    // Both steps above need the core, yet the second must reuse the endpoint that the first one
    // made.
    EXPECT_EQ(fake::calls(symbolOf("Endpoint_make")).size(), 1u);
}

TEST_F(AppController, TheEngineStartsOnTheWorkerAndTheMainThreadRegistersOnceItIsReady) {
    startEngine();
    EXPECT_TRUE(controller->isEndpointReady());
    const auto init = fake::calls(symbolOf("Endpoint_init__String_String"));
    ASSERT_EQ(init.size(), 1u);
    EXPECT_NE(init[0].thread, std::this_thread::get_id());
    const auto registrations = fake::calls(symbolOf("Endpoint_libRegisterThread__String"));
    // Exactly one registration, the main thread's: the start itself runs on the worker without
    // registering it.
    ASSERT_EQ(registrations.size(), 1u);
    EXPECT_EQ(registrations[0].arguments[2], fake::Argument{std::string("MAIN_THREAD")});
    EXPECT_EQ(registrations[0].thread, std::this_thread::get_id());
    EXPECT_EQ(fake::calls(symbolOf("Account_make")).size(), 1u);
    EXPECT_TRUE(output.consoleLines().empty()) << "the engine start checks no thread";
    // The init handler has already reported readiness once, so this second report is refused.
    EXPECT_THROW(controller->endpointReady(), StateError) << "the engine is ready once";
}

// Posts four tasks, the third of which fails, and checks their order, their thread and their
// output.
TEST_F(AppController, TasksRunInPostingOrderOnOneWorkerThreadAndAFailedOneDoesNotStopTheNext) {
    // With no call to be found, hangupCall(3) fails inside its task.
    fake::answerAlways(symbolOf("Call_lookupCall__Int"), fake::null());
    // The worker's calls wake nobody on the main thread; the last one does.
    fake::onCall(symbolOf("Endpoint_inputVolume_set__Double"), [](const fake::Call&) {
        // An empty queued call is enough to wake the main event loop, so that waitUntil looks at
        // its condition again.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
    });
    startEngine();
    controller->controlVolume(true, 75);
    controller->soundControl(SoundType::beeping, true);
    controller->hangupCall(3);
    controller->controlVolume(false, 10);
    // This setter belongs to the last task posted, so once it is seen the three tasks before it
    // have had their turn.
    ASSERT_TRUE(waitUntil([] { return !fake::calls(symbolOf("Endpoint_inputVolume_set__Double")).empty(); }));

    std::vector<std::string> done;
    std::thread::id worker;
    // Goes through the recorded calls in order and keeps those of the five listed members that ran
    // off the main thread.
    for (const auto& call : fake::calls()) {
        for (const char* member : {"Endpoint_outputVolume_set__Double", "Endpoint_beepsControl__Boolean",
                                   "Call_lookupCall__Int", "Endpoint_inputVolume_set__Double",
                                   "Endpoint_libRegisterThread__String"}) {
            if (call.symbol != symbolOf(member)) continue;
            if (call.thread == std::this_thread::get_id()) continue;  // the main thread's own registration
            done.emplace_back(member);
            // A default-constructed id stands for no thread, so the first matching call sets the
            // worker that the later ones are compared with.
            if (worker == std::thread::id{}) worker = call.thread;
            EXPECT_EQ(call.thread, worker) << member << " ran on another thread";
        }
    }
    EXPECT_EQ(done, (std::vector<std::string>{
                        "Endpoint_libRegisterThread__String", "Endpoint_outputVolume_set__Double",
                        "Endpoint_libRegisterThread__String", "Endpoint_beepsControl__Boolean",
                        "Endpoint_libRegisterThread__String", "Call_lookupCall__Int",
                        "Endpoint_libRegisterThread__String", "Endpoint_inputVolume_set__Double"}))
        << "the fake reports every thread unregistered, so each task registers its thread first";
    // The controller takes a percentage and the core a factor: 75 becomes 0.75.
    EXPECT_EQ(fake::calls(symbolOf("Endpoint_outputVolume_set__Double"))[0].arguments[1], fake::Argument{0.75});
    // The main thread's line may come anywhere between the worker's.
    auto lines = output.consoleLines();
    // Taken out before the comparison because its place among the worker's lines varies; the count
    // still proves it was written once.
    EXPECT_EQ(std::erase(lines, "dbgr hanging up 3"), 1u);
    // One thread check for each of the four tasks, plus a line for each of the two volume changes.
    // The beep and the failed hang-up add no line of their own.
    EXPECT_EQ(lines, (std::vector<std::string>{"checking thread", "setting volume to 75", "checking thread",
                                               "checking thread", "checking thread", "setting volume to 10"}))
        << "no \"dbgr hanging up call 3\": the call was unknown";
    // The only error is the failed hang-up's; the volume of 10 set after it shows that the worker
    // went on.
    ASSERT_EQ(output.errorLines().size(), 1u);
    EXPECT_NE(output.errorLines()[0].find("Expected non-null value."), std::string::npos) << output.errorLines()[0];
}

TEST_F(AppController, ARefusedEndpointDocumentEndsTheStartWithTheCoresReason) {
    // Takes the place of the handler from SetUp, so the core never reports itself ready here.
    fake::onCall(symbolOf("Endpoint_init__String_String"), [](const fake::Call&) {});
    // A string returned by init is the reason for a refusal; the controller puts its own words in
    // front of it.
    fake::answerNext(symbolOf("Endpoint_init__String_String"),
                     fake::string("endpoint configuration refused: the endpoint configuration is not valid JSON"));
    expectTheStartToFailWith(
        "The SIP engine did not start: endpoint configuration refused: the endpoint configuration is not valid JSON");
    const auto init = fake::calls(symbolOf("Endpoint_init__String_String"));
    ASSERT_EQ(init.size(), 1u);
    // The refusal came from the core itself, reached on the worker, unlike a start that fails
    // before init is called.
    EXPECT_NE(init[0].thread, std::this_thread::get_id());
}

// The main thread's context is made; the worker's is refused.
TEST_F(AppController, AWorkerWithoutItsLibraryContextEndsTheStartWithTheReasonAndRunsNoTaskElsewhere) {
    // Loading first lets the main thread's handshake succeed. Were the refusal set before this,
    // the main thread's context would fail instead of the worker's.
    controller->loadCore();
    fake::answerHandshake(0);
    expectTheStartToFailWith(
        "The SIP worker has no library context: The SIP core does not support this version of its dynamic-link "
        "native interface; a newer runtime is required.");
    // Posting still works after the failed start; the task ends as an error line instead of a call
    // to the core.
    controller->controlVolume(true, 75);
    // The error sink hears the worker on the worker's thread; nothing wakes the main loop.
    ASSERT_TRUE(waitUntil([&] { return output.errorLines().size() >= 2; }));
    EXPECT_NE(output.errorLines()[0].find("a newer runtime is required"), std::string::npos) << "the worker's start";
    EXPECT_NE(output.errorLines()[1].find("The SIP worker has no library context"), std::string::npos)
        << output.errorLines()[1];
    // Neither the engine's start nor the volume task reached the core, on the worker or on any
    // other thread.
    EXPECT_TRUE(fake::calls(symbolOf("Endpoint_init__String_String")).empty());
    EXPECT_TRUE(fake::calls(symbolOf("Endpoint_outputVolume_set__Double")).empty());
}

TEST_F(AppController, ACallPlacedWhileTheEngineIsDownFailsWithTheReason) {
    // The lookup finds an account, so makeCall gets as far as creating the call, where the single
    // null answer stands for an engine that is down.
    fake::answerAlways(symbolOf("Account_lookupAccount__Int"), fake::object(fake::newObject(ObjectClass::Account)));
    fake::answerNext(symbolOf("Call_make__Account_Int_"), fake::null());
    startEngine();
    // Nothing is thrown here, since the account exists by now; the failure happens in the posted
    // task and reaches the test through the error sink.
    controller->makeCall("sip:101@pbx.example");
    ASSERT_TRUE(waitUntil([&] { return !output.errorLines().empty(); }));
    EXPECT_NE(output.errorLines()[0].find("The SIP engine is not running; the call cannot be made."), std::string::npos)
        << output.errorLines()[0];
    // The task must stop at the null call and not go on to dial with it.
    EXPECT_TRUE(fake::calls(symbolOf("Call_newCall__String_CallOpParam")).empty());
}

}  // namespace
