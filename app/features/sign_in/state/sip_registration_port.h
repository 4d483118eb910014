#pragma once

#include <QCoro/QCoroTask>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/scheduler.h"
#include "platform/state/declare.h"
#include "telvox/pjproject_binds/account_records.h"

namespace corvala::auth {

// What the sign-in asks of the SIP side: the engine's start, the account's
// subscriptions and its registration. The main window implements it over its
// SIP controller (app/hub/sip_registration_control.h); tests give a fake.
// Main thread only.
//
// A wait ends within answerLimit. An implementation's timers and callbacks
// hold only what they own: a caller that went while it waited (its login form
// closed) is never reached through them.
class SipRegistrationPort {
public:
    static constexpr platform::Duration answerLimit{10000};

    virtual ~SipRegistrationPort() = default;

    // Whether the engine's start was asked for in this run.
    virtual bool engineStartRequested() = 0;
    // Starts the engine and waits until it is ready; fails with the reason.
    virtual QCoro::Task<> startEngine() = 0;
    // Completes when the engine has started: false when its start did not
    // end within answerLimit; fails with a SipRegException naming the reason
    // when the start failed.
    virtual QCoro::Task<bool> engineStarted() = 0;

    // Drops every subscription of the account.
    virtual void clearBuddies() = 0;
    // Whether the account exists and its registration is active.
    virtual bool registered() = 0;
    // Asks the registrar to drop the registration, or hands the account
    // configuration (JSON text) to the engine, which registers it. Completes
    // with the first registration result after the request, whatever its
    // code, or none when none came within answerLimit.
    virtual QCoro::Task<std::optional<telvox::OnRegStateParam>> unregister() = 0;
    virtual QCoro::Task<std::optional<telvox::OnRegStateParam>> registerAccount(std::string accountConfig) = 0;

    // Reads the audio and video device lists again and applies the saved choices.
    virtual void refreshDevices() = 0;
    // The engine's application proxy; "" when it names none.
    virtual std::string applicationProxy() = 0;
};

// Only the main window has a SIP engine, so its scope provides the port;
// reading it elsewhere throws.
inline const auto sipRegistrationPortProvider = platform::state::derived(
    [](platform::state::Ref&) -> std::shared_ptr<SipRegistrationPort> {
        throw std::logic_error("sipRegistrationPortProvider: only the main window's scope provides the SIP engine");
    },
    {.name = "sipRegistrationPortProvider"});

}  // namespace corvala::auth
