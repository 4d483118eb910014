/*
 * Checks what each task asks of the engine and what it writes to the console. A test sets the fake
 * core's answers in the fixture, runs one task on a fresh thread through run, then looks at the
 * recorded calls, their arguments and the captured lines. Answers must be set before run, which
 * installs them after resetting the fake. The captured lines are not cleared by run, so a test
 * that runs several tasks clears them itself.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/core/console.h"
#include "telvox/errors.h"
#include "telvox/tasks.h"
#include "tests/telvox/binding_fixture.h"

namespace fake = telvox_core::fake;
using namespace telvox;
using namespace telvox;
using telvox_core::ObjectClass;

namespace {

// The engine operations the fake saw, by member name, thread registration
// checks left out.
std::vector<std::string> operations() {
    std::vector<std::string> names;
    for (const auto& call : fake::calls()) {
        // Calls outside this prefix, such as those for string handles, are skipped. The others
        // keep their order and lose the prefix, so telvox_pjproject_binds_Endpoint_make would be
        // listed as Endpoint_make.
        if (!call.symbol.starts_with("telvox_pjproject_binds_")) continue;
        names.push_back(call.symbol.substr(std::string("telvox_pjproject_binds_").size()));
    }
    return names;
}

class Tasks : public BindingTest {
protected:
    void SetUp() override {
        BindingTest::SetUp();
        platform::setConsoleSink([this](std::string_view line) {
            // Tasks write to the console from the thread that runs them, while the test reads the
            // lines from its own after the run.
            const std::lock_guard lock(mutex);
            lines.emplace_back(line);
        });
    }
    // The sink holds a pointer to the fixture, so it has to be removed before the fixture is
    // destroyed.
    void TearDown() override { platform::setConsoleSink(nullptr); }

    // Runs the task on a thread of its own, over a fake core answering as set
    // up in `registered` and `answers`; the fake's record starts with the task.
    void run(const Task& task) {
        onFreshThread([&] {
            initOverFake();
            // Comes after the library setup, so that calls made during setup do not appear in
            // operations(), and before the answers, which are meant for the task.
            fake::reset();
            fake::answerAlways(symbolOf("Endpoint_clientEndpoint_get"),
                               fake::object(fake::newObject(ObjectClass::Endpoint)));
            fake::answerAlways(symbolOf("Endpoint_libIsThreadRegistered"), int64_t{registered});
            for (const auto& [member, answer] : answers) fake::answerAlways(symbolOf(member), answer);
            runTask(task);
        });
    }

    std::mutex mutex;
    std::vector<std::string> lines;
    // 1 makes the engine say that it already knows the thread; 0 makes a task register it first.
    int64_t registered = 1;
    std::vector<std::pair<std::string, fake::Answer>> answers;
};

TEST_F(Tasks, TheEngineStartChecksNoThreadAndPassesTheExecutablePath) {
    run(ConfigureEndpoint{"{\"uaConfig\":{}}"});
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(operations(),
              (std::vector<std::string>{"Endpoint_clientEndpoint_get", "Endpoint_init__String_String"}));
    const auto init = fake::calls(symbolOf("Endpoint_init__String_String"));
    ASSERT_EQ(init.size(), 1u);
    // Arguments 0 and 1 are the endpoint handle and the context, so the task's own values start at
    // index 2.
    EXPECT_EQ(init[0].arguments[2], fake::Argument{std::string("{\"uaConfig\":{}}")});
    EXPECT_EQ(init[0].arguments[3], fake::Argument{runningExecutablePath()});
}

TEST_F(Tasks, EveryOtherTaskRegistersAnUnknownThreadFirst) {
    registered = 0;
    // The sound type picks the engine call, here beepsControl, and silence is passed to it as the
    // integer 1.
    run(RingingControlTask{.silence = true, .soundType = SoundType::beeping});
    EXPECT_EQ(lines, std::vector<std::string>{"checking thread"});
    EXPECT_EQ(operations(),
              (std::vector<std::string>{"Endpoint_clientEndpoint_get", "Endpoint_libIsThreadRegistered",
                                        "Endpoint_libRegisterThread__String", "Endpoint_clientEndpoint_get",
                                        "Endpoint_beepsControl__Boolean"}));
    EXPECT_EQ(fake::calls(symbolOf("Endpoint_libRegisterThread__String"))[0].arguments[2],
              fake::Argument{std::string("TASK_EXECUTOR")});
    EXPECT_EQ(fake::calls(symbolOf("Endpoint_beepsControl__Boolean"))[0].arguments[2], fake::Argument{int64_t{1}});
}

TEST_F(Tasks, TonesAndVolumesReachTheirEngineSetting) {
    struct Case {
        Task task;
        std::string member;
        fake::Argument value;
        std::vector<std::string> lines;
    };
    // The ringing type leads to ringingControl and silence = false arrives as 0. Volumes are given
    // in percent and sent as a fraction, so 75 becomes 0.75, while the console line keeps the 75.
    // isOutput chooses between the output and the input setter.
    const std::vector<Case> cases = {
        {RingingControlTask{.silence = false, .soundType = SoundType::ringing}, "Endpoint_ringingControl__Boolean",
         int64_t{0}, {"checking thread"}},
        {ControlVolumeTask{.isOutput = true, .volume = 75}, "Endpoint_outputVolume_set__Double", 0.75,
         {"checking thread", "setting volume to 75"}},
        {ControlVolumeTask{.isOutput = false, .volume = 0}, "Endpoint_inputVolume_set__Double", 0.0,
         {"checking thread", "setting volume to 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        lines.clear();
        run(c.task);
        const auto calls = fake::calls(symbolOf(c.member));
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].arguments.back(), c.value);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(Tasks, CallsAnswersAndReinvitesAskForOneAudioAndNoVideoStream) {
    telvox_core::CallOpParam defaults;
    // The defaults ask for two audio streams and one video stream, so the checks for 1 and 0 pass
    // only if the task overwrites both counts.
    defaults.opt.audioCount = 2;
    defaults.opt.videoCount = 1;
    answers = {{"Account_lookupAccount__Int", fake::object(fake::newObject(ObjectClass::Account))},
               {"Call_lookupCall__Int", fake::object(fake::newObject(ObjectClass::Call))},
               {"Call_defaultCallOpParam_get", fake::record(defaults)}};
    struct Case {
        Task task;
        std::string member;
        uint32_t statusCode;
        uint32_t flag;
    };
    // Only the answer carries a status, 200, and only the reinvite passes on a flag from its task.
    // The other cases must leave these fields at 0.
    const std::vector<Case> cases = {
        {CallTask{.accountId = 4, .uri = "sip:101@pbx.example"}, "Call_newCall__String_CallOpParam", 0, 0},
        {AnswerTask{.callId = 3}, "Call_answer__CallOpParam", 200, 0},
        {ReinviteTask{.callId = 3, .flag = 1}, "Call_reinvite__CallOpParam", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        run(c.task);
        const auto calls = fake::calls(symbolOf(c.member));
        ASSERT_EQ(calls.size(), 1u);
        const auto& param = std::get<telvox_core::CallOpParam>(calls[0].arguments.back());
        EXPECT_EQ(param.opt.audioCount, 1u);
        EXPECT_EQ(param.opt.videoCount, 0u);
        EXPECT_EQ(param.statusCode, c.statusCode);
        EXPECT_EQ(param.opt.flag, c.flag);
    }
}

TEST_F(Tasks, EndingACallThatTheCoreNoLongerKnowsFailsBeforeAnythingIsSent) {
    // A null lookup result stands for a call the core has dropped. The task must stop with
    // StateError right after the thread check, before the hang-up line is written or the hang-up
    // call is made.
    answers = {{"Call_lookupCall__Int", fake::null()}};
    lines.clear();
    EXPECT_THROW(run(TerminateTask{.callId = 3}), StateError);
    EXPECT_EQ(lines, std::vector<std::string>{"checking thread"});
    EXPECT_TRUE(fake::calls(symbolOf("Call_hangup__CallOpParam")).empty());
    expectNoHandleLeftAndNoProblem();
}

TEST_F(Tasks, EndingAKnownCallSaysSoOnTheConsole) {
    answers = {{"Call_lookupCall__Int", fake::object(fake::newObject(ObjectClass::Call))}};
    lines.clear();
    run(TerminateTask{.callId = 3});
    EXPECT_EQ(lines, (std::vector<std::string>{"checking thread", "dbgr hanging up call 3"}));
    EXPECT_EQ(fake::calls(symbolOf("Call_hangup__CallOpParam")).size(), 1u);
}

}  // namespace
