#pragma once

#include <optional>

#include "app/features/calls/state/failed_call.h"
#include "nimbo_api/domain_settings.h"
#include "nimbo_api/pellix_records.h"
#include "platform/state/async_value.h"

class QWidget;

namespace platform::state {
class Scope;
}

// What the home page tells the user of a call that was refused and of
// missing sound devices, and an operator about the domain's settings and the
// service-bus sign-in: each problem first marks the operator ready for calls
// and then opens an error alert over `page` once the current work is done.
// The alerts close with `page`.

namespace corvala {

using DomainSettingsState = platform::state::AsyncValue<std::optional<nimbo::DomainSettings>>;
using ServiceBusTokenState = platform::state::AsyncValue<std::optional<nimbo::SuccessfulAuthResponse>>;

// A failure marks the user ready (and goes on with the settings it carries,
// if any); an operator's card settings then lack, first match only, the card
// address, or with card type 2 the service-bus or the event-bus address.
void checkDomainSettings(QWidget& page, platform::state::Scope& scope, const DomainSettingsState& settings);

// Operators only: without card type 2 the operator is marked ready (card
// type 1 excepted); with it an empty token or a failed sign-in is reported.
void checkServiceBusToken(QWidget& page, platform::state::Scope& scope, const ServiceBusTokenState& token);

// A refused outgoing call: an error alert with the status's text and the
// number; the failure is then cleared.
void tellFailedCall(QWidget& page, platform::state::Scope& scope, const std::optional<FailedCall>& call);

// No microphone or speaker: an information alert that calls will have no
// sound; the flag is then cleared.
void tellMissingSound(QWidget& page, platform::state::Scope& scope, bool missing);

}  // namespace corvala
