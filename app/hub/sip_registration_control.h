#pragma once

#include <functional>
#include <memory>

#include "app/features/sign_in/state/sip_registration_port.h"
#include "app/services/sip/sip_state.h"
#include "platform/core/completion.h"
#include "platform/state/state.h"

namespace corvala {

// The sign-in's SIP port over the main window's SIP controller, its
// registration results (sipRegStatusProvider) and its devices. It listens to
// the results for as long as the window's state lives: the first result after
// a request ends that request's wait, whatever its code, and a result that
// nobody waits for is only printed. A wait's timer and the wait itself hold
// only their own completion, never this object. Main thread only.
class SipRegistrationControl final : public auth::SipRegistrationPort {
public:
    explicit SipRegistrationControl(platform::state::Ref& ref);

    bool engineStartRequested() override;
    QCoro::Task<> startEngine() override;
    QCoro::Task<bool> engineStarted() override;
    void clearBuddies() override;
    bool registered() override;
    QCoro::Task<std::optional<telvox::OnRegStateParam>> unregister() override;
    QCoro::Task<std::optional<telvox::OnRegStateParam>> registerAccount(std::string accountConfig) override;
    void refreshDevices() override;
    std::string applicationProxy() override;

private:
    using Answer = std::optional<telvox::OnRegStateParam>;

    void received(const std::optional<SipRegStatus>& status);
    // Makes the waiter the listener completes, then sends the request.
    std::shared_ptr<platform::Completion<Answer>> expectResult(const std::function<void()>& request);

    platform::state::Ref& ref_;
    std::shared_ptr<platform::Completion<Answer>> waiter_;
};

}  // namespace corvala
