// The computations of the asynchronous sign-in handles.
#include <chrono>
#include <stdexcept>

#include "app/state/domain.h"
#include "app/state/nimbo_api.h"
#include "app/state/pellix.h"
#include "app/state/user.h"
#include "nimbo_api/client/api.h"
#include "platform/completion.h"
#include "platform/scheduler.h"

namespace corvala {

namespace state = platform::state;

namespace {

// The pause between a sign-in and the request for the domain settings.
constexpr std::chrono::seconds kDomainSettingsDelay{2};

// Completes (with a failure) only when this build is replaced: a computation
// that must wait for a value that its next build will bring.
QCoro::Task<> untilReplaced(state::Ref& ref) {
    // Shared with the dispose callback, so the completion still exists when the callback fails it.
    // The await never returns normally: it ends by throwing "replaced".
    auto replaced = std::make_shared<platform::Completion<bool>>();
    ref.onDispose([replaced] { replaced->fail(std::make_exception_ptr(std::runtime_error("replaced"))); });
    co_await *replaced;
}

}  // namespace

QCoro::Task<std::optional<nimbo::DomainSettings>> fetchDomainSettings(state::Ref& ref) {
    // Watching the session reruns this at each sign-in or sign-out; with nobody signed in the
    // result is absent and no request is made.
    if (!ref.watch(authorizationDataProvider)) co_return std::nullopt;
    // Taken before the pause, because the Ref may belong to an overtaken build afterwards.
    const auto api = ref.read(apiProvider);
    co_await platform::scheduler().sleep(kDomainSettingsDelay);
    if (!ref.alive()) co_return std::nullopt;  // overtaken: its result would be dropped anyway
    auto fetching = api->domainSettings();
    co_return co_await fetching;
}

// Follows the session as fetchDomainSettings does, but asks at once, without a pause.
QCoro::Task<std::optional<nimbo::User>> fetchUserSettings(state::Ref& ref) {
    if (!ref.watch(authorizationDataProvider)) co_return std::nullopt;
    auto fetching = ref.read(apiProvider)->userSettings();
    co_return co_await fetching;
}

QCoro::Task<std::optional<nimbo::SuccessfulAuthResponse>> signInToServiceBus(state::Ref& ref) {
    const state::AsyncValue<std::optional<nimbo::DomainSettings>> settings = ref.watch(domainSettingsProvider);
    // The settings are watched, so their arrival starts a new build and this one stops here by the
    // exception. Code below therefore sees only settled settings.
    if (settings.isLoading()) {
        auto waiting = untilReplaced(ref);
        co_await waiting;
    }
    if (settings.hasError()) std::rethrow_exception(settings.error);
    // Read without watching: a change of the session alone does not rerun the sign-in from here.
    const auto session = ref.read(authorizationDataProvider);
    // Folds two kinds of absence into one: no value at all, and settings that loaded as absent.
    const std::optional<nimbo::DomainSettings>& domain = settings.value ? *settings.value : std::nullopt;
    // Each condition must hold before credentials are sent. An operator whose domain has s112Type
    // 2 but an empty rabbitUrl gets an absent result, not an error.
    if (!session || !session->isOperator || !domain || domain->s112Type != 2 || domain->rabbitUrl.empty() ||
        domain->s112Url.empty()) {
        co_return std::nullopt;
    }
    nimbo::AuthRequest request{.grantType = "domain_credentials",
                               .username = session->userName,
                               .password = session->password,
                               .domain = domain->domainName};
    auto signingIn = ref.read(apiProvider)->pellixAuth(std::move(request));
    co_return co_await signingIn;
}

}  // namespace corvala
