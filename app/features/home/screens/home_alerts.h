#pragma once

#include <optional>

#include "nimbo_api/domain_settings.h"
#include "nimbo_api/pellix_records.h"
#include "platform/state/async_value.h"

class QWidget;

namespace platform::state {
class Scope;
}

// What the home page tells an operator about the domain's settings and the
// service-bus sign-in: each problem first marks the operator ready for calls
// and then opens an error alert over `page` once the current work is done.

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

}  // namespace corvala
