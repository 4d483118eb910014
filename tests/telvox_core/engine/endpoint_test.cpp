/*
 * Runs whole engines and checks what they do as endpoints: starting, refusing a configuration,
 * ordering codecs, playing tones, logging, sending keep-alives and scaling volume. The results are
 * observed from outside, through the core log, the recorded events, the messages that local SIP
 * peers received and the meters of the null sound card. Settings that belong to the start are made
 * before start is called, and calls and tones are driven afterwards. Much of this happens
 * asynchronously, so the tests wait for a state with a time limit instead of reading it once.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "telvox_core/engine/null_sound_card.h"
#include "tests/support/kamailio.h"
#include "tests/support/process_maps.h"
#include "tests/support/keep_alive_listener.h"
#include "tests/support/rtp_sink.h"
#include "tests/support/sipp.h"
#include "tests/telvox_core/engine/engine_fixture.h"

namespace telvox_core::engine::testing {
namespace {

using Kind = EventRecorder::Kind;
using ::testing::HasSubstr;
using ::testing::Not;

using EndpointTest = EngineFixture;

TEST_F(EndpointTest, StartsFromTheDocumentReportsReadyAndLeavesNothingBehind) {
    start(*engine_, events_);
    EXPECT_TRUE(engine_->running());
    EXPECT_GT(engine_->listeningPort("udp"), 0);
    const std::string log = coreLog();
    EXPECT_NE(log.find("engine started: EpConfig(userAgent: corvala-windows-9.8.7"), std::string::npos) << log;
    // Every bound on received requests is the gate's: a liblinphone whose SIP
    // layer it cannot find fails here, as the engine fails to start.
    EXPECT_NE(log.find("request gate attached to liblinphone's SIP layer"), std::string::npos) << log;

    // The two folders are inspected after the shutdown, so what the engine keeps there while it
    // runs does not count.
    engine_->shutdown();
    EXPECT_FALSE(engine_->running());
    EXPECT_TRUE(std::filesystem::is_empty(home_)) << "liblinphone wrote under HOME";
    EXPECT_TRUE(std::filesystem::is_empty(tmp_)) << "the work folder was left behind";
}

TEST_F(EndpointTest, LoadsNoneOfTheSystemsMediaPlugins) {
    start(*engine_, events_);
    // Debian's Qt OpenGL video display, which would bring Qt 5 into a Qt 6 process.
    EXPECT_THAT(test_support::mapsOf(), Not(HasSubstr("/libmsqogl.so")));
    EXPECT_THAT(test_support::mapsOf(), Not(HasSubstr("/libQt5")));
}

TEST_F(EndpointTest, AnUnusableDocumentIsRefusedWithTheReasonItLogsAndNoReadyFollows) {
    struct Case {
        const char* document;
        const char* logged;
    };
    const Case cases[] = {
        {"not json", "the endpoint configuration is not valid JSON"},
        {R"({"EpConfig": {"UaConfig": {"userAgent": 5}}})", "EpConfig.UaConfig.userAgent: expected a string"},
        {R"({"EpConfig": {"CoreConfig": {"audioDevices": "speakers"}}})", "EpConfig.CoreConfig.audioDevices"},
        {R"({"EpConfig": {"CoreConfig": {"receiveBufferBytes": 0}}})", "EpConfig.CoreConfig.receiveBufferBytes"},
        {R"({"EpConfig": {"CoreConfig": {"idleChannelSec": 0}}})", "EpConfig.CoreConfig.idleChannelSec"},
        {R"({"AccountConfig": {}})", "missing the object EpConfig"},
    };
    // The first start below configures the log file; the refusals land in it.
    start(*engine_, events_);
    for (const Case& c : cases) {
        // The engine is already running here, yet each document is refused for its own fault: the
        // document is checked before the running state. The text that init returns must also be in
        // the log, word for word.
        const std::string refusal = engine_->init(c.document);
        EXPECT_NE(refusal.find(c.logged), std::string::npos) << c.document << ": " << refusal;
        EXPECT_NE(coreLog().find(refusal), std::string::npos) << c.document;
    }
    // A valid document gets past those checks and meets the refusal for a second start.
    EXPECT_EQ(engine_->init(endpointDocument()), "the engine is already running; a second start is ignored");
    // A wait of zero looks only at what is already recorded. It also relies on start having
    // consumed the event of the first, successful start.
    EXPECT_FALSE(events_.next(Kind::EndpointReady, std::chrono::milliseconds(0)));
}

// The kernel caps a socket's receive buffer (net.core.rmem_max): one smaller
// than the engine asked for holds a shorter burst, which the log says at the
// level of errors.
TEST_F(EndpointTest, AReceiveBufferTheKernelCapsIsLogged) {
    // Asks for 1 GiB, far above the usual kernel limit. The test depends on a limit below that,
    // since a request granted in full would give nothing to log. The value has to be set before
    // start, which passes it on in the document.
    coreSettings_["receiveBufferBytes"] = 1 << 30;
    start(*engine_, events_);
    EXPECT_THAT(coreLog(), HasSubstr(" 1 telvox: the kernel granted the SIP socket a receive buffer of "));
}

TEST_F(EndpointTest, ThreadRegistrationIsPerThread) {
    start(*engine_, events_);
    // Starting the engine does not register the thread that started it.
    EXPECT_FALSE(engine_->isThreadRegistered());
    engine_->registerThread("MAIN_THREAD");
    EXPECT_TRUE(engine_->isThreadRegistered());
    // Starts as true so that only an answer of false from the new thread lets the test pass. The
    // join makes it valid to read the variable afterwards.
    bool other = true;
    std::thread([&] { other = engine_->isThreadRegistered(); }).join();
    EXPECT_FALSE(other);
}

TEST_F(EndpointTest, EngineWideValuesAreKeptBeforeAndAfterTheStart) {
    engine_->setRecordsPath("");
    // Set before the engine runs, to show that the start does not reset it.
    engine_->setAutoRecord(true);
    start(*engine_, events_);
    EXPECT_EQ(engine_->recordsPath(), "");
    EXPECT_TRUE(engine_->autoRecord());
    engine_->setRecordsPath("/srv/records");
    EXPECT_EQ(engine_->recordsPath(), "/srv/records");
    EXPECT_EQ(engine_->downloadsPath(), (home_ / "Downloads").string());
    EXPECT_EQ(engine_->applicationProxy(), "");
}

TEST_F(EndpointTest, CodecsAreListedInPjsuaFormAndOrderedByPriority) {
    start(*engine_, events_);
    // Fetches the list afresh at each call and reduces it to the ids.
    auto ids = [&] {
        std::vector<std::string> result;
        for (const CodecInfo& c : engine_->codecs()) result.push_back(c.codecId);
        return result;
    };
    const auto all = ids();
    EXPECT_NE(std::find(all.begin(), all.end(), "PCMA/8000/1"), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), "opus/48000/2"), all.end());
    // telephone-event carries keypad digits and not audio, so it is kept out of the list of
    // codecs.
    EXPECT_EQ(std::find(all.begin(), all.end(), "telephone-event/8000/1"), all.end());

    engine_->setCodecPriority("PCMU/8000/1", 200);
    engine_->setCodecPriority("PCMA/8000/1", 250);
    engine_->setCodecPriority("opus/48000/2", 0);
    // This is the largest 32-bit unsigned value and would be -1 if read as signed. It has to end
    // up as a priority above 0, so that the codec is not mistaken for a disabled one.
    engine_->setCodecPriority("GSM/8000/1", 4294967295u);  // "enabled, lowest"
    const auto codecs = engine_->codecs();
    ASSERT_GE(codecs.size(), 3u);
    EXPECT_EQ(codecs[0].codecId, "PCMA/8000/1");
    EXPECT_EQ(codecs[1].codecId, "PCMU/8000/1");
    // The order is by falling priority and opus was set to 0 above, so the last entry has to be a
    // disabled one.
    EXPECT_EQ(codecs.back().priority, 0) << "disabled codecs come last";
    for (const CodecInfo& c : codecs) {
        if (c.codecId == "opus/48000/2") {
            EXPECT_EQ(c.priority, 0);
        }
        // GSM is checked only where it is listed, as its presence is not required above.
        if (c.codecId == "GSM/8000/1") {
            EXPECT_GT(c.priority, 0);
        }
    }
}

TEST_F(EndpointTest, RingingAndRingbackPlayOnTheNullDevicesAndStopOnRequest) {
    start(*engine_, events_);
    auto* media = engine_->mediaFactory();
    // Needs an open writer as well as loud samples, so a device that was opened but is fed silence
    // does not count as playing.
    auto playing = [&](const char* device) {
        return NullSoundCard::waitFor(media, device, [](const NullSoundCard::Meter& m) {
            return m.openWriters > 0 && m.loudSamplesPlayed > 0;
        }, std::chrono::seconds(10));
    };
    auto silent = [&](const char* device) {
        return NullSoundCard::waitFor(media, device, [](const NullSoundCard::Meter& m) { return m.openWriters == 0; },
                                      std::chrono::seconds(10));
    };

    // The argument says whether to stop: false starts the tone and true ends it. beepsControl
    // works the same way.
    engine_->ringingControl(false);
    EXPECT_TRUE(playing(NullSoundCard::kHeadset));
    engine_->ringingControl(true);
    EXPECT_TRUE(silent(NullSoundCard::kHeadset));

    const int speaker = engine_->lookupAudioDevice(NullSoundCard::kDriver, NullSoundCard::kSpeaker);
    ASSERT_GE(speaker, 0);
    engine_->setRingingDevice(speaker);
    engine_->ringingControl(false);
    EXPECT_TRUE(playing(NullSoundCard::kSpeaker));
    engine_->ringingControl(true);
    EXPECT_TRUE(silent(NullSoundCard::kSpeaker));

    // Beeps are still heard on the headset although ringing was moved to the speaker, so the
    // ringing device applies to ringing alone.
    engine_->beepsControl(false);
    EXPECT_TRUE(playing(NullSoundCard::kHeadset));
    engine_->beepsControl(true);
    EXPECT_TRUE(silent(NullSoundCard::kHeadset));

    // A keypad tone plays once and stops by itself.
    engine_->playDigit("5");
    // The order of these two waits matters: the device is also silent before the tone begins, so
    // waiting for silence first would prove nothing.
    EXPECT_TRUE(playing(NullSoundCard::kHeadset));
    EXPECT_TRUE(silent(NullSoundCard::kHeadset));
}

TEST_F(EndpointTest, TheOfferFollowsCodecPrioritiesAndCarriesTheUserAgent) {
    start(*engine_, events_);
    // The priorities are set before the call because the offer in its INVITE is built from them.
    engine_->setCodecPriority("PCMA/8000/1", 200);
    engine_->setCodecPriority("PCMU/8000/1", 150);
    engine_->setCodecPriority("opus/48000/2", 0);

    test_support::Sipp registrar(test_support::Sipp::Options("register_uas"));
    test_support::RtpSink media;
    test_support::Sipp peer(test_support::Sipp::Options("uas_answer").key("rtp_port", std::to_string(media.port())));
    AccountConfig config;
    config.idUri = "sip:101@127.0.0.1";
    config.registrarUri = "sip:127.0.0.1:" + std::to_string(registrar.port());
    const int account = addAccount(*engine_, config);
    ASSERT_EQ(nextRegistration(events_, account)->reg.code, 200u);
    // liblinphone sends every request of an account through its registrar;
    // the call goes to the peer as the account's proxy.
    engine_->configureAccount(account, unregisteredAccount("101", "127.0.0.1:" + std::to_string(peer.port())).toJson().dump());
    const int call = engine_->createCall(account);
    engine_->makeCall(call, "sip:102@127.0.0.1", engine_->defaultCallOpParam());
    // Matches on the call's id and state and so passes over the events for earlier states of the
    // call.
    ASSERT_TRUE(events_.next([=](const EventRecorder::Event& e) {
        return e.kind == Kind::CallState && e.id == call && e.call.state == InvState::Confirmed;
    }));
    engine_->hangup(call, engine_->defaultCallOpParam());
    EXPECT_TRUE(peer.passed()) << peer.output();

    const std::string invite = peer.messages();
    const size_t offer = invite.find("m=audio ");
    ASSERT_NE(offer, std::string::npos) << invite;
    // 8 and 0 are the static RTP payload types of PCMA and PCMU, so priority 200 comes ahead of
    // 150. The search begins at the audio line, and the space after the 0 requires a further
    // format to follow.
    EXPECT_NE(invite.find(" RTP/AVP 8 0 ", offer), std::string::npos) << invite.substr(offer, 60);
    EXPECT_EQ(invite.find("opus"), std::string::npos) << "a disabled codec is offered";
    // Covers both the registration and the call. The line ends on either side make sure that the
    // header is exactly this and not just part of a longer one.
    for (const std::string& wire : {registrar.messages(), invite}) {
        EXPECT_NE(wire.find("\r\nUser-Agent: corvala-windows-9.8.7\r\n"), std::string::npos) << wire;
    }
}

TEST_F(EndpointTest, SipTrafficReachesTheLogFromLevelFourOnlyWithDigestsMasked) {
    test_support::Kamailio registrar("registrar.cfg", {{"PASSWORD", kPassword}});
    for (const unsigned level : {3u, 4u}) {
        // Empties the file for each round, so that the records of level 3 are not counted when
        // level 4 is checked.
        std::ofstream(logFile_, std::ios::trunc).close();
        // Declared before the engine so that it is destroyed after it and can still take the
        // engine's last events.
        EventRecorder events;
        Engine engine(events);
        start(engine, events, level);
        const int account = addAccount(engine, accountAt("101", registrar.address()));
        ASSERT_EQ(nextRegistration(events, account)->reg.code, 200u);
        // Shut down before the log is read, so that the records of the ending are checked too.
        engine.shutdown();
        const std::string log = coreLog();
        // Compares two truth values, so the traffic has to be present at level 4 and absent at
        // level 3. Requiring the masked header at level 4 also proves that a digest was sent,
        // without which the check for response would pass trivially.
        EXPECT_EQ(log.find("REGISTER sip:") != std::string::npos, level >= 4) << "level " << level;
        EXPECT_EQ(log.find("Authorization: <masked>") != std::string::npos, level >= 4) << "level " << level;
        EXPECT_EQ(log.find("response=\""), std::string::npos) << "a digest answer was logged at level " << level;
        EXPECT_EQ(log.find(kPassword), std::string::npos) << "the password was logged at level " << level;
    }
}

// pjsua's two keep-alive settings both become the transport keep-alive: the
// account's UDP keep-alive interval and the endpoint's OPTIONS ping interval,
// whichever is shorter. Three keep-alives within the safety time-out take a
// period of a few seconds at most.
TEST_F(EndpointTest, TheConfiguredKeepAliveIntervalAppliesAtTheStartAndWhenItChangesLater) {
    struct Case {
        const char* name;
        int optionsPing;                 // set before the start
        unsigned accountInterval;        // in the account's first document
        unsigned laterAccountInterval;   // in a later document; 0 sends none
    };
    // A setting of 0 does not count as the shorter one: with 0 and 1 the interval is 1 second.
    // With 1 and 60 it is also 1, so three keep-alives fit well within the ten seconds allowed
    // below, whereas at 60 they would not.
    const Case cases[] = {
        {"the account's interval", 0, 1, 0},
        {"the OPTIONS ping interval set before the start", 1, 0, 0},
        {"the shorter of both", 1, 60, 0},
        {"the account's interval changed later", 0, 60, 1},
    };
    for (const Case& c : cases) {
        EventRecorder events;
        Engine engine(events);
        engine.setOptionsPing(c.optionsPing);
        start(engine, events);
        test_support::KeepAliveListener registrar;
        AccountConfig config = accountAt("101", "127.0.0.1:" + std::to_string(registrar.port()));
        config.udpKaIntervalSec = c.accountInterval;
        const int account = addAccount(engine, config);
        // The later document repeats the whole account with the interval changed, and is sent
        // while the engine is running.
        if (c.laterAccountInterval > 0) {
            config.udpKaIntervalSec = c.laterAccountInterval;
            engine.modifyAccount(account, config.toJson().dump());
        }
        EXPECT_TRUE(registrar.waitForKeepAlives(3, std::chrono::seconds(10))) << c.name;
    }
}

TEST_F(EndpointTest, VolumesScaleWhatIsSentAndWhatIsPlayed) {
    EventRecorder calleeEvents;
    Engine callee(calleeEvents);
    const auto [account, calleeUri] = startDirectPeers(callee, calleeEvents);
    const int call = engine_->createCall(account);
    engine_->makeCall(call, calleeUri, engine_->defaultCallOpParam());
    auto incoming = calleeEvents.next([](const EventRecorder::Event& e) {
        return e.kind == Kind::CallState && e.call.state == InvState::Incoming;
    });
    ASSERT_TRUE(incoming);
    // Uses the id from the callee's event and not call, because the two engines number their calls
    // independently.
    callee.answer(incoming->id, callee.defaultCallOpParam());

    // The callee's speaker meters what it plays: the caller's tone peaks near 8000.
    auto* speaker = callee.mediaFactory();
    // The peak has to fall within a window, so too much gain fails as well as too little. It waits
    // because a new volume reaches the speaker only after audio already on its way has been
    // played.
    auto peakBetween = [&](int low, int high) {
        return NullSoundCard::waitFor(speaker, NullSoundCard::kHeadset, [=](const NullSoundCard::Meter& m) {
            return m.lastPeak >= low && m.lastPeak <= high;
        }, std::chrono::seconds(10));
    };
    ASSERT_TRUE(peakBetween(6000, 10000)) << NullSoundCard::meter(speaker, NullSoundCard::kHeadset).lastPeak;
    engine_->setInputVolume(0.1);
    // A tenth of the tone's peak of about 8000 is 800, near the middle of this window.
    EXPECT_TRUE(peakBetween(500, 1200)) << NullSoundCard::meter(speaker, NullSoundCard::kHeadset).lastPeak;
    engine_->setInputVolume(0.0);
    EXPECT_TRUE(peakBetween(0, 50)) << NullSoundCard::meter(speaker, NullSoundCard::kHeadset).lastPeak;
    // Brings the input back to full and waits for it, so that the next step measures the callee's
    // output volume alone. A quarter of 8000 is 2000, inside the window of 1500 to 2600.
    engine_->setInputVolume(1.0);
    ASSERT_TRUE(peakBetween(6000, 10000));
    callee.setOutputVolume(0.25);
    EXPECT_TRUE(peakBetween(1500, 2600)) << NullSoundCard::meter(speaker, NullSoundCard::kHeadset).lastPeak;
    engine_->hangup(call, engine_->defaultCallOpParam());
}

}  // namespace
}  // namespace telvox_core::engine::testing
