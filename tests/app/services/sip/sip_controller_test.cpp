// The SIP controller's own steps over the fake core: the engine's start in
// order, placing calls, registration results, the exit's steps and the
// engine side of the settings.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/services/sip/sip_state.h"
#include "fake_core_fixture.h"
#include "telvox/errors.h"
#include "tests/support/task_outcome.h"

namespace corvala {
namespace {

using testing::Contains;
using testing::ElementsAre;

// Drives the SIP controller against a fake core that records the calls made to it, so the tests
// judge the controller by which core functions it reached, in what order and with which arguments.
// symbolsOf reduces that record to the members a test names, in call order and with repeats kept.
// Tests that need an engine call start() and then drain the worker before they read the record.
// The record keeps growing during a test, so later expectations include what earlier steps caused.
std::vector<std::string> symbolsOf(const std::vector<fake::Call>& calls, const std::vector<std::string>& members) {
    std::vector<std::string> seen;
    for (const auto& call : calls) {
        for (const auto& member : members) {
            if (call.symbol == symbolOf(member)) seen.push_back(member);
        }
    }
    return seen;
}

class SipControllerTest : public FakeCoreFixture {};

TEST_F(SipControllerTest, StartsTheEngineOnceWithItsLogInTheLogsFolderThenGivesItCodecsAndVolumes) {
    // Both volumes are stored before start(), because the engine is given them as part of its
    // start. They are kept as percentages and reach the core as fractions: 70 becomes 0.7 and 30
    // becomes 0.3.
    window.boxes->settings().put("outVolume", store::Value(std::int64_t{70}));
    window.boxes->settings().put("inVolume", store::Value(std::int64_t{30}));
    start();
    drainWorker();

    const auto init = fake::calls(symbolOf("Endpoint_init__String_String"));
    ASSERT_EQ(init.size(), 1u);
    // The document the engine receives is read back from the recorded call and parsed, so the
    // checks below see what crossed into the core and not what the controller meant to send.
    const auto config = nlohmann::json::parse(std::get<std::string>(init[0].arguments[2]));
    EXPECT_EQ(config["EpConfig"]["LogConfig"]["filename"], (window.folders.appLogs / "pjsip_core.log").string());
    EXPECT_EQ(config["EpConfig"]["UaConfig"]["userAgent"], "corvala-windows-" CORVALA_PROJECT_VERSION)
        << "the shipped document, loaded, with the project's version";
    EXPECT_FALSE(config["EpConfig"].contains("CoreConfig")) << "no trusted hosts beside the account's registrar";
    EXPECT_EQ(scope().read(sipConfigProvider)->at(config_path::logFilename).get<std::string>(),
              config["EpConfig"]["LogConfig"]["filename"].get<std::string>())
        << "the window's document keeps the change";

    // This pins the order across the whole start: the engine first, then codecs, then output and
    // input volume. The codec symbol stands twice because two priorities are set.
    EXPECT_THAT(symbolsOf(fake::calls(), {"Endpoint_init__String_String", "Endpoint_codecSetPriority__String_UInt",
                                          "Endpoint_outputVolume_set__Double", "Endpoint_inputVolume_set__Double"}),
                ElementsAre("Endpoint_init__String_String", "Endpoint_codecSetPriority__String_UInt",
                            "Endpoint_codecSetPriority__String_UInt", "Endpoint_outputVolume_set__Double",
                            "Endpoint_inputVolume_set__Double"));
    // lastArguments yields the last argument of each matching call, here the two priorities in
    // call order: 0 for the first call and 5 for the second. The codec names are not compared.
    EXPECT_THAT(lastArguments("Endpoint_codecSetPriority__String_UInt"),
                ElementsAre(fake::Argument{int64_t{0}}, fake::Argument{int64_t{5}}))
        << "speex switched off, PCMA first";
    EXPECT_THAT(lastArguments("Endpoint_outputVolume_set__Double"), ElementsAre(fake::Argument{0.7}));
    EXPECT_THAT(lastArguments("Endpoint_inputVolume_set__Double"), ElementsAre(fake::Argument{0.3}));

    // The second start returns normally instead of throwing, so the refusal shows in two places:
    // the init count stays at one, and an error line is logged.
    start();
    EXPECT_EQ(fake::calls(symbolOf("Endpoint_init__String_String")).size(), 1u) << "never a second engine";
    EXPECT_THAT(window.log.lines,
                Contains("[E] sip-controller: the SIP engine starts once per run; this second start is refused"));
}

// The engine takes requests outside a dialog from the account's registrar
// or proxy only, and from the hosts this setting names (none by default: the
// first test's document names none).
TEST_F(SipControllerTest, TheTrustedHostsOfTheSettingReachTheEngine) {
    // The value mixes a comma, a blank and a tab as separators and adds a leading blank and a
    // trailing comma. Three hosts must come out, in the order written, with no empty entry for the
    // stray separators.
    window.boxes->settings().put("trustedSipHosts", store::Value(std::string(" 10.0.0.7, pbx2.example\tpbx3.example ,")));
    start();
    drainWorker();
    const auto init = fake::calls(symbolOf("Endpoint_init__String_String"));
    ASSERT_EQ(init.size(), 1u);
    const auto config = nlohmann::json::parse(std::get<std::string>(init[0].arguments[2]));
    EXPECT_EQ(config["EpConfig"]["CoreConfig"]["trustedHosts"],
              nlohmann::json::array({"10.0.0.7", "pbx2.example", "pbx3.example"}));
}

TEST_F(SipControllerTest, AnEngineThatDidNotStartGetsNeitherCodecsNorVolumes) {
    fake::onCall(symbolOf("Endpoint_init__String_String"), [](const fake::Call&) {});
    // A text answered by init counts as a failed start, which start() turns into an EngineError.
    fake::answerNext(symbolOf("Endpoint_init__String_String"), fake::string("the engine could not start: no sound"));
    EXPECT_THROW(start(), telvox::EngineError);
    // Draining after the failure gives any codec or volume work that was queued in spite of it the
    // chance to show up in the record.
    drainWorker();
    EXPECT_TRUE(fake::calls(symbolOf("Endpoint_codecSetPriority__String_UInt")).empty());
    EXPECT_TRUE(fake::calls(symbolOf("Endpoint_outputVolume_set__Double")).empty());
    EXPECT_TRUE(fake::calls(symbolOf("Endpoint_inputVolume_set__Double")).empty());
}

TEST_F(SipControllerTest, PlacesACallToTheTrimmedAddressAndNoneToAnEmptyOne) {
    start();
    for (const char* uri : {"", "   ", "sip:", " sip: \t", "  101 ", "sip:102@pbx.example"}) controller().makeCall(uri);
    drainWorker();
    std::vector<std::string> uris;
    for (const auto& call : fake::calls(symbolOf("Call_newCall__String_CallOpParam"))) {
        uris.push_back(std::get<std::string>(call.arguments[2]));
    }
    EXPECT_THAT(uris, ElementsAre("101", "sip:102@pbx.example"));
    EXPECT_EQ(std::count(window.log.lines.begin(), window.log.lines.end(),
                         "[D] sip-controller: cannot make call to empty number"),
              4);
}

TEST_F(SipControllerTest, EveryRegistrationResultIsPublishedAlsoWhenItRepeatsTheLast) {
    std::vector<SipRegStatus> seen;
    // The subscription is held in a variable so that it lasts for the whole test. The callback
    // skips the empty status, which stands for no result yet.
    const auto listening = scope().listen(sipRegStatusProvider, [&](const std::optional<SipRegStatus>& status) {
        if (status) seen.push_back(*status);
    });
    telvox::OnRegStateParam ok;
    ok.code = telvox::PjsipStatusCode::pjsipScOk;
    ok.expiration = 300;
    telvox::AccountInfo info;
    info.regIsActive = true;
    // The same result is delivered twice on purpose: a provider that dropped equal values would
    // publish it once, and the comparison below would find one entry instead of two.
    controller().onRegState(ok, nullptr, info);
    controller().onRegState(ok, nullptr, info);
    EXPECT_EQ(seen, (std::vector<SipRegStatus>{{ok, info}, {ok, info}}));
}

TEST_F(SipControllerTest, TheExitHangsUpAndUnregistersOnlyOnceTheEngineIsReady) {
    // Making the controller is enough to add both exit steps to the window; no engine has to be
    // started for that.
    controller();
    ASSERT_EQ(window.exitSteps.size(), 2u);
    EXPECT_EQ(window.exitSteps[0].stage, ShutdownStage::sip);
    EXPECT_EQ(window.exitSteps[1].stage, ShutdownStage::sipAfterPanels);
    const std::vector<std::string> effects = {"Endpoint_hangupAllCalls", "Account_setRegistration__Boolean"};

    // Both steps must also run to their end without an engine, since a program may exit before one
    // was started.
    test_support::awaitTask(window.exitSteps[0].run());
    test_support::awaitTask(window.exitSteps[1].run());
    EXPECT_TRUE(symbolsOf(fake::calls(), effects).empty()) << "no engine, nothing to end";

    start();
    // The first step unregisters here because the account is valid and its registration active, so
    // both answers are scripted before the step runs.
    fake::answerAlways(symbolOf("Account_isValid"), int64_t{1});
    telvox_core::AccountInfo registered;
    registered.regIsActive = 1;
    fake::answerAlways(symbolOf("Account_getInfo"), fake::record(registered));
    // The step is started and not awaited, because it stays suspended until a registration result
    // arrives, and the test itself delivers that result further down.
    const auto hangingUp = test_support::start(window.exitSteps[0].run());
    EXPECT_THAT(symbolsOf(fake::calls(), effects), ElementsAre(effects[0], effects[1]));
    EXPECT_THAT(lastArguments("Account_setRegistration__Boolean"), ElementsAre(fake::Argument{int64_t{0}}));
    EXPECT_FALSE(hangingUp->done) << "the un-REGISTER's answer is awaited";
    // An empty registration result is enough to let the step go on: its arrival counts here, not
    // its content.
    controller().onRegState({}, nullptr, {});
    ASSERT_TRUE(test_support::waitUntil([&] { return hangingUp->done; }));
    EXPECT_FALSE(hangingUp->failure);

    // From here the account is invalid. The first step then adds a hang-up alone and the second
    // step adds the unregistration, which together make up the second pair in the list expected
    // below.
    fake::answerAlways(symbolOf("Account_isValid"), int64_t{0});
    test_support::awaitTask(window.exitSteps[0].run());
    test_support::awaitTask(window.exitSteps[1].run());
    EXPECT_THAT(symbolsOf(fake::calls(), effects), ElementsAre(effects[0], effects[1], effects[0], effects[1]))
        << "an invalid account is not unregistered at first, but after the panels closed it is";
}

TEST_F(SipControllerTest, SettingsReachTheEngineThroughAControllerMadeOnlyWhenOneNeedsIt) {
    const auto settings = scope().read(settingsProvider);
    // With nothing stored, the output volume reads as 100.
    EXPECT_EQ(settings->outVolume(), 100);
    EXPECT_TRUE(fake::calls(symbolOf("Endpoint_make")).empty()) << "reading settings loads no SIP engine";

    // The first setter brings the controller and its endpoint into being, and the second reuses
    // them, so the count below is one after two changes.
    settings->setPlc(false);
    settings->setLogLevel(5);
    EXPECT_EQ(fake::calls(symbolOf("Endpoint_make")).size(), 1u);
    const auto plc = fake::calls(symbolOf("AudDevManager_setPlc__Boolean_Boolean"));
    ASSERT_EQ(plc.size(), 1u);
    // The two declared flags are the last two recorded arguments, so the slice is taken from the
    // end: 0 switches the feature off and 1 is the second flag.
    EXPECT_THAT(std::vector(plc[0].arguments.end() - 2, plc[0].arguments.end()),
                ElementsAre(fake::Argument{int64_t{0}}, fake::Argument{int64_t{1}}))
        << "off, and kept for later calls";
    EXPECT_THAT(lastArguments("Endpoint_setLoggingLevel__Int"), ElementsAre(fake::Argument{int64_t{5}}));
}

}  // namespace
}  // namespace corvala
