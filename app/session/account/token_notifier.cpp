#include "app/session/account/token_notifier.h"

#include <memory>

#include "app/session/account/pellix.h"
#include "app/session/instance/instance_handles.h"
#include "platform/core/guarded.h"

namespace corvala {

namespace state = platform::state;

TokenNotifier::TokenNotifier(state::Ref& ref) : Notifier(ref) {
    // A renewal changes the tokens inside the session without a notification
    // and sets them here itself.
    ref.listen(
        authorizationDataProvider,
        [this](const std::shared_ptr<AuthorizationData>& session) {
            if (session) {
                setNimboTokens(session->token, session->refreshToken);
            } else {
                setNimboTokens(std::nullopt, std::nullopt);
                setPellixTokens(std::nullopt);
            }
        },
        state::Fire::immediately);
    // The reply (or, while it reloads or after a failed reload, the one
    // before) sets the service-bus token; none leaves it as it is.
    ref.listen(
        pellixAuthProvider,
        [this](const state::AsyncValue<std::optional<nimbo::SuccessfulAuthResponse>>& signIn) {
            if (signIn.value && *signIn.value) {
                setPellixTokens((*signIn.value)->accessToken);
            } else if (signIn.hasError() && !signIn.value) {
                platform::reportException(signIn.error, "pellixAuthProvider");
            }
        },
        state::Fire::immediately);
}

void TokenNotifier::setNimboTokens(std::optional<std::string> token, std::optional<std::string> refreshToken) {
    TokenControl next = state();
    next.nimboApiToken = std::move(token);
    next.nimboApiRefreshToken = std::move(refreshToken);
    setState(std::move(next));
}

void TokenNotifier::setPellixTokens(std::optional<std::string> token) {
    TokenControl next = state();
    next.pellixToken = std::move(token);
    setState(std::move(next));
}

}  // namespace corvala
