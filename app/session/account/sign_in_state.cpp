// The computations of the asynchronous sign-in handles.
#include <QCoreApplication>
#include <QMetaObject>
#include <chrono>
#include <coroutine>
#include <memory>
#include <stdexcept>
#include <utility>

#include "app/session/account/domain.h"
#include "app/session/account/nimbo_api.h"
#include "app/session/account/pellix.h"
#include "app/session/account/user.h"
#include "nimbo_api/client/api.h"
#include "platform/core/completion.h"
#include "platform/scheduler.h"

namespace corvala {

namespace state = platform::state;

namespace {

// Every new build of the settings computation waits this long afresh, so a sign-out within the
// delay means no request is sent.
constexpr std::chrono::seconds kDomainSettingsDelay{2};

// Sleeps like the scheduler's sleep (the timer resumes the computation at
// once), except that the build's replacement or disposal ends the sleep too,
// from the event loop: a computation must not outlive its build, holding what
// it read, waiting for a timer whose clock may be gone.
class PauseWhileCurrent {
public:
    PauseWhileCurrent(state::Ref& ref, platform::Duration delay) : ref_(ref), delay_(delay) {}

    // Never ready at once, so even a zero delay goes through the timer.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) {
        auto wake = std::make_shared<Wake>(waiting);
        // The timer gets only a weak pointer, because Wake owns the timer handle and a strong one
        // would form a cycle. The dispose callback below holds the strong reference that keeps
        // Wake alive while the computation sleeps.
        wake->timer = platform::scheduler().singleShot(delay_, [weak = std::weak_ptr<Wake>(wake)] {
            if (const auto live = weak.lock()) live->resume();
        });
        ref_.onDispose([wake] {
            wake->timer.cancel();
            // Queued, because resuming right here would run the computation in the middle of its
            // build's disposal.
            QMetaObject::invokeMethod(QCoreApplication::instance(), [wake] { wake->resume(); }, Qt::QueuedConnection);
        });
    }
    void await_resume() const noexcept {}

private:
    struct Wake {
        explicit Wake(std::coroutine_handle<> waiting) : waiting(waiting) {}
        void resume() {
            // Timer and disposal can both get here, for instance when the build is disposed of
            // after the sleep has ended. Resuming a coroutine handle a second time is undefined,
            // so the first one wins.
            if (std::exchange(resumed, true)) return;
            timer.cancel();
            waiting.resume();
        }
        std::coroutine_handle<> waiting;
        platform::TimerHandle timer;
        bool resumed = false;
    };

    state::Ref& ref_;
    platform::Duration delay_;
};

}  // namespace

QCoro::Task<std::optional<nimbo::DomainSettings>> fetchDomainSettings(state::Ref& ref) {
    if (!ref.watch(authorizationDataProvider)) co_return std::nullopt;
    // Taken before the pause, since the build's state may no longer be usable after it.
    const auto api = ref.read(apiProvider);
    co_await PauseWhileCurrent(ref, kDomainSettingsDelay);
    if (!ref.alive()) co_return std::nullopt;  // overtaken: its result would be dropped anyway
    auto fetching = api->domainSettings();
    co_return co_await fetching;
}

QCoro::Task<std::optional<nimbo::User>> fetchUserSettings(state::Ref& ref) {
    if (!ref.watch(authorizationDataProvider)) co_return std::nullopt;
    auto fetching = ref.read(apiProvider)->userSettings();
    co_return co_await fetching;
}

QCoro::Task<std::optional<nimbo::SuccessfulAuthResponse>> signInToServiceBus(state::Ref& ref) {
    // Watching makes a change of the settings start a new computation, so one that finds them
    // loading has no answer to give and just waits to be replaced.
    const state::AsyncValue<std::optional<nimbo::DomainSettings>> settings = ref.watch(domainSettingsProvider);
    if (settings.isLoading()) {
        auto waiting = state::untilReplaced(ref);
        co_await waiting;
    }
    // Tested before the value: a failed reload fails this sign-in even if earlier settings are
    // still held.
    if (settings.hasError()) std::rethrow_exception(settings.error);
    // Read without a watch: the domain settings watch the session themselves, so a change of
    // session arrives through them.
    const auto session = ref.read(authorizationDataProvider);
    // The conditional yields a temporary copy, whose life the const reference extends to the end
    // of the computation, across the await below.
    const std::optional<nimbo::DomainSettings>& domain = settings.value ? *settings.value : std::nullopt;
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
