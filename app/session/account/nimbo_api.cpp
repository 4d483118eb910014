/*
 * Connects the REST client to the state of the window it serves. buildApi creates the client with
 * an environment object through which it reads the endpoint, tokens and session at the time of
 * each call, so a change of these needs no new client. The environment holds the state weakly:
 * most of its methods go through live(), which throws once the state is gone, while the two that
 * handle token renewal cope with that quietly.
 */
#include "app/session/account/nimbo_api.h"

#include <memory>
#include <stdexcept>

#include "app/session/account/domain.h"
#include "app/session/account/token_notifier.h"
#include "app/session/instance/instance_handles.h"
#include "nimbo_api/client/api.h"
#include "nimbo_api/client/api_environment.h"

namespace corvala {

namespace state = platform::state;

namespace {

// The Api's view of the window's state, through the build that made it. A
// request may outlive that build (its window closed, or the client was made
// anew meanwhile): there is then no session to renew, and anything else it
// asks of the state fails the request.
class ScopeApiEnvironment : public nimbo::ApiEnvironment {
public:
    explicit ScopeApiEnvironment(state::Ref& ref) : ref_(ref) {}

    std::string nimboApiBaseUrl() override { return live()->read(nimboApiEndpointProvider); }
    void setEndpoint(const std::string& host) override { live()->set(endpointProvider, host); }
    std::optional<std::string> nimboApiToken() override { return live()->read(tokenProvider).nimboApiToken; }
    std::optional<std::string> pellixToken() override { return live()->read(tokenProvider).pellixToken; }
    std::string pellixUrl() override {
        // The value is optional twice over: the outer level is empty while there is no result, the
        // inner one when the result is "no settings". Both give an empty URL.
        const auto settings = live()->read(domainSettingsProvider);
        return settings.value && *settings.value ? (*settings.value)->pellixUrl : std::string();
    }
    std::string domainName() override { return live()->read(domainProvider).domainName; }
    std::optional<std::int64_t> domainUsers() override {
        const auto settings = live()->read(domainSettingsProvider);
        if (!settings.value || !*settings.value || !(*settings.value)->counters) return std::nullopt;
        return (*settings.value)->counters->users;
    }
    std::string fingerprint() override { return live()->read(deviceInfoProvider); }
    std::optional<std::string> refreshToken() override {
        // Locks directly instead of calling live(), so a vanished state reads as "no refresh
        // token" and does not throw.
        const auto ref = ref_.lock();
        const auto session = ref ? ref->read(authorizationDataProvider) : nullptr;
        return session ? session->refreshToken : std::nullopt;
    }
    void storeRenewedTokens(const std::string& token, const std::string& refreshToken) override {
        const auto ref = ref_.lock();
        if (!ref) return;
        if (const auto session = ref->read(authorizationDataProvider)) {
            // Changes the shared session object in place, which notifies nobody; the token
            // notifier is therefore told separately below.
            session->refreshToken = refreshToken;
            session->token = token;
        }
        ref->notifier(tokenProvider)->setNimboTokens(token, refreshToken);
    }

private:
    std::shared_ptr<state::Ref> live() const {
        auto ref = ref_.lock();
        if (!ref) throw std::runtime_error("the window state this client was made for is gone");
        return ref;
    }

    state::WeakRef ref_;
};

}  // namespace

std::shared_ptr<nimbo::Api> buildApi(state::Ref& ref) {
    // Watched, not read: a changed limit builds a new client.
    const std::optional<int> timeout = ref.watch(apiTimoutProvider);
    const std::optional<int> deadline = ref.watch(apiDeadlineProvider);
    auto api = nimbo::Api::create(std::make_unique<ScopeApiEnvironment>(ref), timeout, deadline);
    // The listener holds the client weakly, so that the subscription alone does not keep it alive.
    std::weak_ptr<nimbo::Api> weak = api;
    ref.listen(authorizationDataProvider, [weak](const std::shared_ptr<AuthorizationData>& session) {
        if (auto live = weak.lock()) live->sessionChanged(session != nullptr);
    });
    return api;
}

}  // namespace corvala
