#pragma once

// What the Api tests share: an environment made of plain fields, a capture
// of the REST log, and waiting for the fake PBX and for operations.

#include <gtest/gtest.h>

#include <QCoroTask>
#include <QTimer>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "nimbo_api/client/api.h"
#include "nimbo_api/client/api_environment.h"
#include "nimbo_api/client/api_log.h"
#include "tests/peers/fake_pbx_peer.h"
#include "tests/support/event_loop.h"

namespace apitest {

struct EnvironmentValues {
    std::string endpoint;
    std::optional<std::string> token;
    std::optional<std::string> refreshToken;
    std::optional<std::string> pellixToken;
    std::string pellixUrl;
    std::string domainName = peers::FakePbx::kDomain;
    int renewals = 0;  // times storeRenewedTokens was called
};

class TestEnvironment : public nimbo::ApiEnvironment {
public:
    explicit TestEnvironment(std::shared_ptr<EnvironmentValues> values) : values_(std::move(values)) {}

    std::string nimboApiBaseUrl() override { return "https://" + values_->endpoint + "/webapi"; }
    void setEndpoint(const std::string& host) override { values_->endpoint = host; }
    std::optional<std::string> nimboApiToken() override { return values_->token; }
    std::optional<std::string> pellixToken() override { return values_->pellixToken; }
    std::string pellixUrl() override { return values_->pellixUrl; }
    std::string domainName() override { return values_->domainName; }
    std::string fingerprint() override { return ""; }
    std::optional<std::string> refreshToken() override { return values_->refreshToken; }
    void storeRenewedTokens(const std::string& token, const std::string& refreshToken) override {
        values_->token = token;
        values_->refreshToken = refreshToken;
        ++values_->renewals;
    }

private:
    std::shared_ptr<EnvironmentValues> values_;
};

struct LogLine {
    nimbo::LogLevel level;
    std::string text;
};

// Collects the REST log while it lives.
class LogCapture {
public:
    LogCapture() {
        nimbo::ApiLog::setSink([this](nimbo::LogLevel level, std::string_view text) {
            lines.push_back({level, std::string(text)});
        });
    }
    ~LogCapture() { nimbo::ApiLog::setSink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const LogLine& line : lines) out.push_back(line.text);
        return out;
    }

    std::vector<LogLine> lines;
};

// Runs the task to its end; its failure, or null.
template <typename T>
std::exception_ptr failureOf(QCoro::Task<T> task) {
    try {
        testsupport::awaitTask(std::move(task));
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// True when the failure is an E.
template <typename E>
bool failsWith(std::exception_ptr failure) {
    try {
        if (failure) std::rethrow_exception(failure);
    } catch (const E&) {
        return true;
    } catch (...) {
    }
    return false;
}

// Waits until the fake has logged `count` requests. The fake answers only over
// its own connection, so a short timer wakes the loop to ask it again.
inline bool waitForRequests(const peers::FakePbx& pbx, std::size_t count) {
    QTimer wake;
    wake.start(20);
    return testsupport::waitUntil([&] { return pbx.requests().size() >= count; });
}

// One fake PBX for a test suite; each test starts with no rules and an empty log.
class ApiTestBase : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        pbx_ = new peers::FakePbx();
        setenv("CORVALA_EXTRA_CA_CERTS", pbx_->caFile().c_str(), 1);
    }
    static void TearDownTestSuite() {
        delete pbx_;
        pbx_ = nullptr;
    }

    void SetUp() override {
        pbx().clearRules();
        pbx().clearRequests();
        pbx().setTokenLifetime(std::chrono::hours(1));
        pbx().setCaptchaRequired(false);
        values_->endpoint = pbx().endpoint();
        api_ = nimbo::Api::create(std::make_unique<TestEnvironment>(values_), 15);
    }

    static peers::FakePbx& pbx() { return *pbx_; }

    // Signs in as the operator and takes the tokens into the environment.
    nimbo::AuthData signIn() {
        nimbo::AuthData data = testsupport::awaitTask(api_->auth(peers::FakePbx::kDomain, "operator", "demo", "",
                                                                 std::nullopt, true));
        values_->token = data.token;
        values_->refreshToken = data.refreshToken;
        return data;
    }

    std::shared_ptr<EnvironmentValues> values_ = std::make_shared<EnvironmentValues>();
    std::shared_ptr<nimbo::Api> api_;

private:
    static inline peers::FakePbx* pbx_ = nullptr;
};

}  // namespace apitest
