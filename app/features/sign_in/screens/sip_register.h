#pragma once

#include <QCoro/QCoroTask>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/services/sip/sip_state.h"
#include "platform/core/completion.h"
#include "platform/scheduler.h"
#include "platform/state/scope.h"

namespace corvala {
class ConfigDocument;
}

namespace corvala::auth {

// Who the sign-in registers.
struct SipIdentity {
    std::string username;
    std::string domain;
    std::string password;
    // The digest credential of the PBX's sign-in reply; "" registers with the password.
    std::string hash;
    // The proxy field, trimmed; "" for none.
    std::string proxy;
};

// Writes the identity, its one credential and the proxy list into the
// account configuration, leaving every other member as it is.
void fillAccountConfig(ConfigDocument& account, const SipIdentity& who, const std::string& transport);

// The SIP registration of a sign-in. It listens to the registration results
// for as long as it lives; the first result after a request ends that
// request's wait, whatever its code, and a result that nobody waits for is
// only printed. Every wait ends after answerLimit. GUI thread only.
class SipRegistration {
public:
    static constexpr platform::Duration answerLimit{10000};

    explicit SipRegistration(platform::state::Scope& scope);

    // Waits for the engine to have started, removes an active registration,
    // registers `who` and refreshes the devices. Returns on 200; throws
    // SipRegException with any other result, the time-out included.
    QCoro::Task<> perform(SipIdentity who);

private:
    QCoro::Task<telvox::OnRegStateParam> awaitResult(const std::function<void()>& request);
    QCoro::Task<> awaitEngine();
    void received(const std::optional<SipRegStatus>& status);
    telvox::OnRegStateParam timedOut() const;

    platform::state::Scope& scope_;
    std::shared_ptr<platform::Completion<telvox::OnRegStateParam>> waiter_;
    platform::state::Subscription listening_;
};

}  // namespace corvala::auth
