/*
 * Builds the window's Api and connects it to the window's state. The Api asks its environment for
 * addresses, tokens and the fingerprint, and the environment reads the providers at each call, so
 * a changed value is seen without a new Api. Renewed tokens travel the other way, from the Api
 * into the session record and the token provider.
 */
#include "app/state/nimbo_api.h"

#include "app/instance/instance_handles.h"
#include "app/state/domain.h"
#include "app/state/token_notifier.h"
#include "nimbo_api/client/api.h"
#include "nimbo_api/client/api_environment.h"

namespace corvala {

namespace state = platform::state;

namespace {

// The Api's view of the window's state, through the build that made it.
class ScopeApiEnvironment : public nimbo::ApiEnvironment {
public:
    // Keeps the reference only, so the environment can be used no longer than the build's Ref
    // exists.
    explicit ScopeApiEnvironment(state::Ref& ref) : ref_(ref) {}

    std::string nimboApiBaseUrl() override { return ref_.read(nimboApiEndpointProvider); }
    void setEndpoint(const std::string& host) override { ref_.set(endpointProvider, host); }
    std::optional<std::string> nimboApiToken() override { return ref_.read(tokenProvider).nimboApiToken; }
    std::optional<std::string> pellixToken() override { return ref_.read(tokenProvider).pellixToken; }
    // Gives an empty text while the domain settings are loading without a value, or when they
    // loaded as absent.
    std::string pellixUrl() override {
        const auto settings = ref_.read(domainSettingsProvider);
        return settings.value && *settings.value ? (*settings.value)->pellixUrl : std::string();
    }
    std::string domainName() override { return ref_.read(domainProvider).domainName; }
    std::string fingerprint() override { return ref_.read(deviceInfoProvider); }
    std::optional<std::string> refreshToken() override {
        const auto session = ref_.read(authorizationDataProvider);
        return session ? session->refreshToken : std::nullopt;
    }
    // The record is changed in place, which does not trigger the session listener in buildApi. The
    // token provider is set last, so whoever reacts to it finds the record already renewed; with
    // nobody signed in only the provider is set.
    void storeRenewedTokens(const std::string& token, const std::string& refreshToken) override {
        if (const auto session = ref_.read(authorizationDataProvider)) {
            session->refreshToken = refreshToken;
            session->token = token;
        }
        ref_.notifier(tokenProvider)->setNimboTokens(token, refreshToken);
    }

private:
    state::Ref& ref_;
};

}  // namespace

std::shared_ptr<nimbo::Api> buildApi(state::Ref& ref) {
    // These two are watched, not read, because create takes them as fixed values: a change has to
    // build another Api.
    const std::optional<int> timeout = ref.watch(apiTimoutProvider);
    const std::optional<int> deadline = ref.watch(apiDeadlineProvider);
    auto api = nimbo::Api::create(std::make_unique<ScopeApiEnvironment>(ref), timeout, deadline);
    // The listener holds the Api weakly, so the subscription alone does not keep it alive; a
    // session change after its end does nothing.
    std::weak_ptr<nimbo::Api> weak = api;
    ref.listen(authorizationDataProvider, [weak](const std::shared_ptr<AuthorizationData>& session) {
        if (auto live = weak.lock()) live->sessionChanged(session != nullptr);
    });
    return api;
}

}  // namespace corvala
