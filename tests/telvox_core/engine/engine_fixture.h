#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "telvox_core/engine/account_config.h"
#include "telvox_core/engine/engine.h"
#include "tests/support/scoped_env.h"
#include "tests/telvox_core/engine/event_recorder.h"

namespace telvox_core::engine::testing {

// Engines under test run in the test's own loopback-only network, with the
// null sound devices, a temporary HOME and a log file in a temporary folder.
class EngineFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The endpoint document of the shipped form with the test's own choices.
    // The tests' peers talk to the engine straight from loopback, so the
    // engine trusts them as it would the PBX's proxy, unless a test (of who
    // may speak for the PBX) names other trusted hosts.
    std::string endpointDocument(unsigned logLevel = 3, const std::vector<std::string>& trustedHosts = kLoopback) const;
    // Starts `engine` and waits for endpointReady. The first start in a process
    // loads liblinphone's media libraries, which under ThreadSanitizer on a
    // busy machine has taken longer than the usual safety bound.
    void start(Engine& engine, EventRecorder& events, unsigned logLevel = 3,
               const std::vector<std::string>& trustedHosts = kLoopback);
    static inline const std::vector<std::string> kLoopback{"127.0.0.1"};
    static constexpr std::chrono::seconds kStartSafety{60};

    static constexpr const char* kPassword = "s3cret";
    // An account of `user` at 127.0.0.1 that registers with the server at
    // `server` ("host:port"), which is also its outbound proxy.
    static AccountConfig accountAt(const std::string& user, const std::string& server, const std::string& password = kPassword);
    // An account that does not register and sends everything to `server`.
    static AccountConfig unregisteredAccount(const std::string& user, const std::string& server);
    // Configures a new account on `engine` and returns its id.
    static int addAccount(Engine& engine, const AccountConfig& config);
    // Starts `callee` with account 102 and gives engine_ an account 101 that
    // sends straight to it; the caller's account id and the callee's address.
    struct DirectPeers {
        int callerAccount;
        std::string calleeUri;
    };
    DirectPeers startDirectPeers(Engine& callee, EventRecorder& calleeEvents);
    // The PBX's next call, sent to `address` (the engine's own, or the
    // registrar's) from the loopback address `from`, rings, is answered and
    // ends with the caller's BYE.
    void expectACallIsAnswered(const std::string& address, const std::string& from = "127.0.0.1");
    // What the engines of the test wrote to their core log so far.
    std::string coreLog() const;
    // Waits for the next registration outcome of the account.
    static std::optional<EventRecorder::Event> nextRegistration(EventRecorder& events, int accountId);

    std::filesystem::path folder_;
    std::filesystem::path home_;
    std::filesystem::path tmp_;  // TMPDIR: where the engine keeps its work folder
    std::filesystem::path logFile_;
    std::optional<test_support::ScopedEnv> homeVariable_;
    std::optional<test_support::ScopedEnv> tmpVariable_;
    EventRecorder events_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace telvox_core::engine::testing
