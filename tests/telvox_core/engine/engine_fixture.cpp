/*
 * Builds a throwaway world for each engine test: a temporary folder, HOME and TMPDIR pointing into
 * it, and an engine that reports to events_. SetUp() must run first, because the endpoint document
 * and coreLog() both use the log path it chooses. Tests then go through start(), which initialises
 * an engine and blocks until it is ready, and only afterwards add accounts or place calls. The
 * helpers learn what an engine did by taking events from an EventRecorder.
 */
#include "tests/telvox_core/engine/engine_fixture.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tests/support/loopback_network.h"
#include "tests/support/peer_files.h"
#include "tests/support/rtp_sink.h"
#include "tests/support/sipp.h"

namespace telvox_core::engine::testing {

void EngineFixture::SetUpTestSuite() {
    test_support::enterLoopbackNetwork();
}

void EngineFixture::SetUp() {
    folder_ = test_support::makeTempFolder("engine-test");
    home_ = folder_ / "home";
    std::filesystem::create_directories(home_);
    logFile_ = folder_ / "pjsip_core.log";
    tmp_ = folder_ / "tmp";
    std::filesystem::create_directories(tmp_);
    // The variables are set before the engine is constructed, so even its constructor sees the
    // temporary paths.
    homeVariable_.emplace("HOME", home_.string());
    tmpVariable_.emplace("TMPDIR", tmp_.string());
    engine_ = std::make_unique<Engine>(events_);
}

void EngineFixture::TearDown() {
    // The engine goes first, while HOME, TMPDIR and its files still exist. Left to the member
    // destructors, it would outlive the folder removed below.
    engine_.reset();
    // The next test of the process makes its folder under the usual TMPDIR.
    tmpVariable_.reset();
    homeVariable_.reset();
    // TELVOX_KEEP_TEST_FILES keeps the core log and the peers' files for a look after a failure.
    if (std::getenv("TELVOX_KEEP_TEST_FILES")) {
        std::cerr << "test files kept in " << folder_ << "\n";
    } else {
        std::filesystem::remove_all(folder_);
    }
}

std::string EngineFixture::endpointDocument(unsigned logLevel, const std::vector<std::string>& trustedHosts) const {
    // logFile_ is the same for every engine a test starts, so coreLog() returns their output
    // together. The explicit array() matters: empty braces would not become an empty JSON array.
    nlohmann::ordered_json doc = {
        {"EpConfig",
         {{"UaConfig", {{"maxCalls", 4}, {"userAgent", "corvala-windows-9.8.7"}, {"stunServer", nlohmann::json::array()}}},
          {"LogConfig", {{"msgLogging", 1}, {"level", logLevel}, {"consoleLevel", 0}, {"filename", logFile_.string()}}},
          {"MedConfig", {{"ecTailLen", 0}, {"noVad", false}}},
          {"CoreConfig", {{"audioDevices", "null"}, {"trustedHosts", trustedHosts}}}}}};
    return doc.dump();
}

void EngineFixture::start(Engine& engine, EventRecorder& events, unsigned logLevel,
                          const std::vector<std::string>& trustedHosts) {
    // The environment variable overrides even a level the test passed. atoi() turns text that is
    // not a number into 0.
    if (const char* level = std::getenv("TELVOX_TEST_LOG_LEVEL")) logLevel = static_cast<unsigned>(std::atoi(level));
    engine.init(endpointDocument(logLevel, trustedHosts));
    // This takes the endpointReady event, so a later next() will not find it again. A failed
    // assertion leaves only start(), not the function that called it.
    ASSERT_TRUE(events.next(EventRecorder::Kind::EndpointReady, kStartSafety)) << "no endpointReady";
}

void EngineFixture::expectACallIsAnswered(const std::string& address, const std::string& from) {
    // The sink comes before the caller because its port goes into the caller's options; it is also
    // destroyed after the caller.
    test_support::RtpSink media;
    test_support::Sipp caller(test_support::Sipp::Options("uac_call").from(from).to(address).pause(200).key(
        "rtp_port", std::to_string(media.port())));
    // Takes the oldest Incoming event not yet taken, so a test must have consumed those of earlier
    // calls.
    auto incoming = events_.next([](const EventRecorder::Event& e) {
        return e.kind == EventRecorder::Kind::CallState && e.call.state == InvState::Incoming;
    });
    ASSERT_TRUE(incoming) << "no call\n" << caller.messages();
    engine_->answer(incoming->id, engine_->defaultCallOpParam());
    // States between answer and hang-up are passed over without being taken, and a later next()
    // can still return them.
    EXPECT_TRUE(events_.next([&](const EventRecorder::Event& e) {
        return e.kind == EventRecorder::Kind::CallState && e.id == incoming->id &&
               e.call.state == InvState::Disconnected && e.call.lastStatusCode == 200;
    }));
    EXPECT_TRUE(caller.passed()) << caller.messages();
}

std::string EngineFixture::coreLog() const {
    // If the log does not exist yet, the result is an empty string.
    std::ifstream in(logFile_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

AccountConfig EngineFixture::accountAt(const std::string& user, const std::string& server, const std::string& password) {
    AccountConfig config;
    config.idUri = "sip:" + user + "@127.0.0.1";
    config.registrarUri = "sip:" + server;
    config.timeoutSec = 300;
    config.proxies = {"sip:" + server};
    config.authCreds = {AuthCred{"digest", "*", user, AuthCred::kPlainPassword, password}};
    config.rtpPort = 0;
    return config;
}

AccountConfig EngineFixture::unregisteredAccount(const std::string& user, const std::string& server) {
    AccountConfig config;
    config.idUri = "sip:" + user + "@127.0.0.1";
    config.proxies = {"sip:" + server};
    config.registerOnAdd = false;
    config.rtpPort = 0;
    return config;
}

EngineFixture::DirectPeers EngineFixture::startDirectPeers(Engine& callee, EventRecorder& calleeEvents) {
    start(*engine_, events_);
    start(callee, calleeEvents);
    const std::string calleeHost = "127.0.0.1:" + std::to_string(callee.listeningPort("udp"));
    addAccount(callee, unregisteredAccount("102", calleeHost));
    return {addAccount(*engine_, unregisteredAccount("101", calleeHost)), "sip:102@" + calleeHost};
}

int EngineFixture::addAccount(Engine& engine, const AccountConfig& config) {
    const int id = engine.createAccount();
    engine.configureAccount(id, config.toJson().dump());
    return id;
}

std::optional<EventRecorder::Event> EngineFixture::nextRegistration(EventRecorder& events, int accountId) {
    // Matches failures as well as successes, so the caller must inspect the returned event.
    // Repeated calls step through the account's outcomes in order.
    return events.next([accountId](const EventRecorder::Event& e) {
        return e.kind == EventRecorder::Kind::RegState && e.id == accountId;
    });
}

}  // namespace telvox_core::engine::testing
