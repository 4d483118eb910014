#pragma once

// The service-bus sign-in of operators.

#include <QCoroTask>
#include <optional>

#include "nimbo_api/pellix_records.h"
#include "platform/state/async.h"
#include "platform/state/declare.h"

namespace corvala {

// Computed whenever the domain settings change: for a signed-in operator of
// a domain whose settings have s112Type 2, a broker address and an operator
// card address, the reply of the service-bus sign-in; none otherwise. The
// failure of the domain settings is its failure too.
QCoro::Task<std::optional<nimbo::SuccessfulAuthResponse>> signInToServiceBus(platform::state::Ref& ref);
inline const auto pellixAuthProvider = platform::state::async(signInToServiceBus);

}  // namespace corvala
