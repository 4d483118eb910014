#pragma once

// A window's state against the fake PBX: one fake per test suite, a fresh
// scope per test, timers on a virtual clock that starts at the real time
// (the fake's tokens expire in real time).

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/session/account/endpoint.h"
#include "app/session/account/nimbo_api.h"
#include "app/session/account/token_notifier.h"
#include "app/session/instance/instance_handles.h"
#include "nimbo_api/client/api.h"
#include "nimbo_api/client/api_log.h"
#include "nimbo_api/client/token_times.h"
#include "platform/state/async_value.h"
#include "platform/state/state.h"
#include "platform/virtual_scheduler.h"
#include "tests/peers/fake_pbx_peer.h"
#include "tests/support/event_loop.h"
#include "tests/support/pbx_sign_in.h"
#include "tests/support/suite_pbx.h"
#include "tests/support/task_outcome.h"

namespace test_support {

using Session = std::shared_ptr<corvala::AuthorizationData>;

// An async handle whose value is data, and the data is none.
template <typename T>
bool holdsNone(const platform::state::AsyncValue<std::optional<T>>& value) {
    return value.status == platform::state::AsyncStatus::data && value.value && !*value.value;
}

class StateTestBase : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pbx_ = test_support::startSuitePbx(); }
    static void TearDownTestSuite() { test_support::stopSuitePbx(pbx_); }

    void SetUp() override {
        pbx().clearRules();
        pbx().clearRequests();
        pbx().setCaptchaRequired(false);
        pbx().setTokenLifetime(std::chrono::hours(1));
        scope_.set(corvala::endpointProvider, pbx().endpoint());
    }

    static peers::FakePbx& pbx() { return *pbx_; }
    std::shared_ptr<nimbo::Api> api() { return scope_.read(corvala::apiProvider); }
    std::optional<std::string> currentToken() { return scope_.read(corvala::tokenProvider).nimboApiToken; }

    Session signIn(const peers::FakePbx::Account& account = peers::FakePbx::kOperator) {
        return test_support::signInToPbx(scope_, account);
    }

    void signOut() { scope_.set(corvala::authorizationDataProvider, nullptr); }

    // Waits for a renewal to have replaced the current access token.
    bool waitForNewToken(const std::optional<std::string>& old) {
        return test_support::waitUntil([&] { return currentToken() != old; });
    }

    platform::VirtualScheduler clock_{platform::WallClock::now()};
    platform::ScopedScheduler useClock_{clock_};
    platform::state::Scope scope_;

private:
    static inline peers::FakePbx* pbx_ = nullptr;
};

}  // namespace test_support
