#pragma once

// Signing a window's state in to the fake PBX as the sign-in screen does:
// the REST sign-in, the session from the token's claims, then the renewal
// timer. For tests and benchmarks that need a signed-in window.

#include <memory>

#include "app/session/account/nimbo_api.h"
#include "app/session/instance/instance_handles.h"
#include "nimbo_api/client/api.h"
#include "nimbo_api/client/token_times.h"
#include "platform/state/scope.h"
#include "tests/peers/fake_pbx_peer.h"
#include "tests/support/event_loop.h"

namespace test_support {

inline std::shared_ptr<corvala::AuthorizationData> signInToPbx(platform::state::Scope& scope,
                                                               const peers::FakePbx::Account& account) {
    const auto api = scope.read(corvala::apiProvider);
    const nimbo::AuthData data =
        awaitTask(api->auth(peers::FakePbx::kDomain, account.userName, account.password, "", std::nullopt, true));
    auto session = std::make_shared<corvala::AuthorizationData>(
        corvala::AuthorizationData::fromJson(nimbo::jwtPayload(data.token)));
    session->token = data.token;
    session->refreshToken = data.refreshToken;
    session->password = account.password;
    scope.set(corvala::authorizationDataProvider, session);
    api->scheduleTokenRefresh(data.token);
    return session;
}

}  // namespace test_support
