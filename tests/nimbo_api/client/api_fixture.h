#pragma once

// What the Api tests share: an environment made of plain fields, a capture
// of the REST log, and waiting for the fake PBX and for operations.

#include <gtest/gtest.h>

#include <QCoroTask>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "nimbo_api/client/api.h"
#include "nimbo_api/client/api_environment.h"
#include "tests/peers/fake_pbx_peer.h"
#include "tests/support/api_log_capture.h"
#include "tests/support/event_loop.h"
#include "tests/support/task_outcome.h"

namespace nimbo {

struct EnvironmentValues {
    std::string endpoint;
    std::optional<std::string> token;
    std::optional<std::string> refreshToken;
    std::optional<std::string> pellixToken;
    std::string pellixUrl;
    std::string domainName = peers::FakePbx::kDomain;
    std::optional<std::int64_t> domainUsers;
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
    std::optional<std::int64_t> domainUsers() override { return values_->domainUsers; }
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

using test_support::LogCapture;

using test_support::failsWith;
using test_support::failureOf;

inline bool waitForRequests(const peers::FakePbx& pbx, std::size_t count) {
    return test_support::waitUntil([&] { return pbx.requests().size() >= count; });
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
        nimbo::AuthData data =
            test_support::awaitTask(api_->auth(peers::FakePbx::kDomain, "operator", "demo", "", std::nullopt, true));
        values_->token = data.token;
        values_->refreshToken = data.refreshToken;
        return data;
    }

    std::shared_ptr<EnvironmentValues> values_ = std::make_shared<EnvironmentValues>();
    std::shared_ptr<nimbo::Api> api_;

private:
    static inline peers::FakePbx* pbx_ = nullptr;
};

}  // namespace nimbo
